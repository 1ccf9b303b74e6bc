// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gst/gst.h>

#include "video/SecurityCode.h"

namespace qv::gst {

// The decoders' security-code property: write-only, so that the code is never read
// back, printed by gst-launch -v or posted.
constexpr guint kPropertyCode = 1;

void InstallCodeProperty(GObjectClass* object);
// The code a set_property call of kPropertyCode gives.
SecurityCode CodeOf(const GValue* value);

}  // namespace qv::gst
