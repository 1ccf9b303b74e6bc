// SPDX-License-Identifier: GPL-3.0-or-later
#include "gst/Elements.h"

namespace {

// Registers the four elements when GStreamer loads the plugin, stopping at the first failure,
// which makes the load fail.
gboolean PluginInit(GstPlugin* plugin) {
    return qv::gst::RegisterTypeFinder(plugin) && qv::gst::RegisterDemuxer(plugin) &&
           qv::gst::RegisterVideoDecoder(plugin) && qv::gst::RegisterAudioDecoder(plugin);
}

}  // namespace

// GST_PLUGIN_DEFINE reads this macro, so it must be defined first.
#define PACKAGE "quenvista"
extern "C" {
GST_PLUGIN_DEFINE(GST_VERSION_MAJOR, GST_VERSION_MINOR, quenvista,
                  "MSD recordings: type finder, demuxer, picture and sound decoders", PluginInit,
                  QV_GST_VERSION, "GPL", "Quenvista", "https://quenvista.example/")
}
