// SPDX-License-Identifier: GPL-3.0-or-later
#include "gst/CodeProperty.h"

namespace qv::gst {

// Installs the write-only security-code string property on an element class and derives the code
// values from a string set on it, a null string counting as an empty one.
void InstallCodeProperty(GObjectClass* object) {
    g_object_class_install_property(
        object, kPropertyCode,
        g_param_spec_string("security-code", "Security code",
                            "The recording's security code (up to 8 digits); write-only", nullptr,
                            static_cast<GParamFlags>(G_PARAM_WRITABLE | G_PARAM_STATIC_STRINGS |
                                                     GST_PARAM_MUTABLE_PLAYING)));
}

SecurityCode CodeOf(const GValue* value) {
    const gchar* digits = g_value_get_string(value);
    return DeriveCodeValues(digits != nullptr ? digits : "");
}

}  // namespace qv::gst
