// SPDX-License-Identifier: GPL-3.0-or-later
// msdaudiodec: the sound of msddemux's audio pad as the player plays it: plain and delta
// coded 8-bit sound, half rate restored, and GSM descrambled under the security code.
#include <gst/audio/audio.h>

#include <cstdio>
#include <vector>

#include "audio/AudioSectionDecoder.h"
#include "gst/CodeProperty.h"
#include "gst/Elements.h"
#include "gst/PacketBytes.h"
#include "video/SecurityCode.h"

namespace qv::gst {
namespace {

// Turns each packet buffer from the sink pad into at most one buffer of mono PCM. HandleFrame has
// the packet decoded, passes the samples through CarrySample, sets the output format when the rate
// or depth changes, and finishes one input frame with each packet. AudioState keeps the section
// decoder and the carried sample from one packet to the next; Start and a hard flush begin both
// afresh through Prepare.
GST_DEBUG_CATEGORY_STATIC(audioDebug);
#define GST_CAT_DEFAULT audioDebug

// Owned by the streaming thread but for the code value, which the object lock guards.
struct AudioState {
    // Exists from Start to Stop; SetProperty may run outside that span and tests it first.
    std::unique_ptr<AudioSectionDecoder> sections;
    std::vector<uint8_t> pcm;
    uint8_t carried = AudioDecoder::kInitialCarriedSample;
    // The rate and depth last negotiated. The rate 0 matches no real section, so the first one
    // with sound sets the output format.
    uint32_t rate = 0;
    uint32_t bits = 0;
    int32_t codeValue = 0;  // guarded by the object lock
};

}  // namespace
}  // namespace qv::gst

struct QvMsdAudioDec {
    GstAudioDecoder parent;
    qv::gst::AudioState* state;
};
struct QvMsdAudioDecClass {
    GstAudioDecoderClass parent_class;
};

G_DEFINE_TYPE(QvMsdAudioDec, qv_msd_audio_dec, GST_TYPE_AUDIO_DECODER)

namespace qv::gst {
namespace {

GstStaticPadTemplate sinkTemplate =
    GST_STATIC_PAD_TEMPLATE("sink", GST_PAD_SINK, GST_PAD_ALWAYS, GST_STATIC_CAPS("audio/x-msd"));
GstStaticPadTemplate srcTemplate =
    GST_STATIC_PAD_TEMPLATE("src", GST_PAD_SRC, GST_PAD_ALWAYS,
                            GST_STATIC_CAPS("audio/x-raw, format = (string) { U8, " GST_AUDIO_NE(
                                S16) " }, "
                                     "rate = (int) { 11025, 22050 }, channels = (int) 1, "
                                     "layout = (string) interleaved"));

AudioState& StateOf(GstAudioDecoder* decoder) {
    return *reinterpret_cast<QvMsdAudioDec*>(decoder)->state;
}

// A fresh decoder, as a decode from the first packet starts.
bool Prepare(GstAudioDecoder* decoder) {
    AudioState& state = StateOf(decoder);
    // The property may be set from another thread, so the code is copied under the lock and used
    // after it is released.
    GST_OBJECT_LOCK(decoder);
    const int32_t codeValue = state.codeValue;
    GST_OBJECT_UNLOCK(decoder);
    state.sections = std::make_unique<AudioSectionDecoder>();
    state.carried = AudioDecoder::kInitialCarriedSample;
    return state.sections->Prepare(0, codeValue);
}

gboolean Start(GstAudioDecoder* decoder) {
    // Forces a new negotiation. A hard flush goes straight to Prepare, so it keeps the format
    // already agreed.
    StateOf(decoder).rate = 0;
    return Prepare(decoder) ? TRUE : FALSE;
}

gboolean Stop(GstAudioDecoder* decoder) {
    StateOf(decoder).sections.reset();
    return TRUE;
}

// Nothing is taken from the caps: each decoded section brings its own rate and depth.
gboolean SetFormat(GstAudioDecoder*, GstCaps*) {
    return TRUE;
}

// A soft flush keeps the decoder state, so sound after it continues from the sound before.
void Flush(GstAudioDecoder* decoder, gboolean hard) {
    if (hard) {
        Prepare(decoder);
    }
}

// The section's samples as they are played; false when the packet holds no sound or it
// cannot be read.
bool DecodeSection(AudioState& state, GstBuffer* buffer, DecodedAudioSection& section) {
    GstMapInfo map;
    if (!gst_buffer_map(buffer, &map, GST_MAP_READ)) {
        return false;
    }
    // The buffer offset carries the packet's index, written there by the demuxer.
    const bool decoded =
        DecodePacketSound(*state.sections, {map.data, map.size},
                          static_cast<uint32_t>(GST_BUFFER_OFFSET(buffer)), section);
    gst_buffer_unmap(buffer, &map);
    return decoded;
}

GstFlowReturn HandleFrame(GstAudioDecoder* decoder, GstBuffer* buffer) {
    // The base class drains with a null buffer; no sound is held back here, so there is nothing to
    // push.
    if (buffer == nullptr) {
        return GST_FLOW_OK;
    }
    AudioState& state = StateOf(decoder);
    DecodedAudioSection section;
    if (!DecodeSection(state, buffer, section)) {
        // A null output with a count of 1 drops this input frame; without it the base class would
        // keep the frame as pending.
        return gst_audio_decoder_finish_frame(decoder, nullptr, 1);
    }
    // Damage is only a warning: the samples that came out are still played.
    if (section.damaged) {
        GST_ELEMENT_WARNING(
            decoder, STREAM, DECODE, ("Part of a sound section does not decode"),
            ("section at %" GST_TIME_FORMAT, GST_TIME_ARGS(GST_BUFFER_PTS(buffer))));
    }
    state.pcm.assign(section.pcm.begin(), section.pcm.end());
    CarrySample(section.carried, state.pcm, state.carried);
    // Tested after CarrySample, on the bytes that would really be pushed.
    if (state.pcm.empty()) {
        return gst_audio_decoder_finish_frame(decoder, nullptr, 1);
    }
    if (section.sampleRate != state.rate || section.bitsPerSample != state.bits) {
        GstAudioInfo info;
        gst_audio_info_set_format(
            &info, section.bitsPerSample == 16 ? GST_AUDIO_FORMAT_S16 : GST_AUDIO_FORMAT_U8,
            static_cast<gint>(section.sampleRate), 1, nullptr);
        // The new rate and depth are stored only after this succeeds, so a refused format is tried
        // again with the next section.
        if (!gst_audio_decoder_set_output_format(decoder, &info)) {
            return GST_FLOW_NOT_NEGOTIATED;
        }
        state.rate = section.sampleRate;
        state.bits = section.bitsPerSample;
    }
    // The size is in bytes: 100 samples of 16 bits take 200.
    GstBuffer* out = gst_audio_decoder_allocate_output_buffer(decoder, state.pcm.size());
    gst_buffer_fill(out, 0, state.pcm.data(), state.pcm.size());
    return gst_audio_decoder_finish_frame(decoder, out, 1);
}

void SetProperty(GObject* object, guint id, const GValue* value, GParamSpec* spec) {
    auto* decoder = reinterpret_cast<QvMsdAudioDec*>(object);
    if (id != kPropertyCode) {
        G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, spec);
        return;
    }
    const SecurityCode code = CodeOf(value);
    GST_OBJECT_LOCK(decoder);
    decoder->state->codeValue = code.codeValue;
    GST_OBJECT_UNLOCK(decoder);
    // With no decoder running, the stored value waits for the next Prepare.
    if (decoder->state->sections) {
        decoder->state->sections->SetCodeValue(code.codeValue);
    }
}

void Finalize(GObject* object) {
    // The state goes first, because the parent's finalize ends the life of the instance that
    // points to it.
    delete reinterpret_cast<QvMsdAudioDec*>(object)->state;
    G_OBJECT_CLASS(qv_msd_audio_dec_parent_class)->finalize(object);
}

}  // namespace

bool RegisterAudioDecoder(GstPlugin* plugin) {
    GST_DEBUG_CATEGORY_INIT(audioDebug, "msdaudiodec", 0, "MSD sound decoder");
    return gst_element_register(plugin, "msdaudiodec", GST_RANK_PRIMARY,
                                qv_msd_audio_dec_get_type());
}

}  // namespace qv::gst

static void qv_msd_audio_dec_class_init(QvMsdAudioDecClass* klass) {
    GObjectClass* object = G_OBJECT_CLASS(klass);
    GstElementClass* element = GST_ELEMENT_CLASS(klass);
    GstAudioDecoderClass* decoder = GST_AUDIO_DECODER_CLASS(klass);
    object->set_property = qv::gst::SetProperty;
    object->finalize = qv::gst::Finalize;
    qv::gst::InstallCodeProperty(object);
    gst_element_class_add_static_pad_template(element, &qv::gst::sinkTemplate);
    gst_element_class_add_static_pad_template(element, &qv::gst::srcTemplate);
    gst_element_class_set_static_metadata(element, "MSD sound decoder", "Codec/Decoder/Audio",
                                          "The sound of an MSD recording as the player plays it",
                                          "Quenvista");
    decoder->start = qv::gst::Start;
    decoder->stop = qv::gst::Stop;
    decoder->set_format = qv::gst::SetFormat;
    decoder->handle_frame = qv::gst::HandleFrame;
    decoder->flush = qv::gst::Flush;
}

static void qv_msd_audio_dec_init(QvMsdAudioDec* decoder) {
    decoder->state = new qv::gst::AudioState();
    // The base class then hands over no data before caps have arrived.
    gst_audio_decoder_set_needs_format(GST_AUDIO_DECODER(decoder), TRUE);
}
