// SPDX-License-Identifier: GPL-3.0-or-later
// msdvideodec: the packets of msddemux's video pad decoded as a run of the player decodes
// them; Y41B gives the decoded planes exactly, I420 their colour as 4:2:0, BGRx the
// window's own conversion.
#include <gst/video/video.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "container/Resolution.h"
#include "engine/PictureDecoding.h"
#include "gst/CodeProperty.h"
#include "gst/Elements.h"
#include "gst/PacketBytes.h"
#include "presentation/Chroma420.h"
#include "presentation/DrawnPicture.h"
#include "presentation/PictureConversion.h"
#include "util/Wipe.h"
#include "video/SecurityCode.h"

namespace qv::gst {
namespace {

// Decodes buffers that each hold one whole packet into raw video frames, as a subclass of
// GstVideoDecoder. SetFormat sizes the planes from the caps; HandleFrame then decodes each packet
// into them through DecodePacket, negotiates the output once the picture's size is known, and lets
// FillFrame copy or convert the planes. VideoState carries the planes and the decoding state from
// packet to packet, so packets must come in the order of their run. Packets flagged decode-only
// change that state but put out no frame. SetFormat and Flush both start afresh through Prepare.
GST_DEBUG_CATEGORY_STATIC(videoDebug);
#define GST_CAT_DEFAULT videoDebug

// Owned by the streaming thread but for the code, which the object lock guards.
struct VideoState {
    PictureDecoding decoding;
    // Stays -1 until SetFormat has run; Flush takes a negative value to mean that there is nothing
    // to rebuild.
    int32_t resolutionCode = -1;
    // Allocated by Prepare for the full resolution. The first three are decoded into; pixels is
    // scratch space for the BGRx conversion alone.
    std::unique_ptr<uint8_t[]> y, u, v, pixels;
    // Written by each decode and read by Negotiate and FillFrame, since a picture's size is known
    // only after decoding it.
    PictureSize size;
    // The first picture a run presents forgets the sizes the tables were built for.
    bool runStarts = true;
    // The reason last warned about, so that a run of such pictures warns once.
    PictureOutcome warned = PictureOutcome::kShown;
    // GST_VIDEO_FORMAT_UNKNOWN makes the next Negotiate choose again; SetFormat and Stop set it
    // back to that.
    GstVideoFormat format = GST_VIDEO_FORMAT_UNKNOWN;
    // The size last negotiated, kept so that a picture of another size in mid-stream leads to a
    // new negotiation.
    int32_t outWidth = 0, outHeight = 0;
    SecurityCode code;  // guarded by the object lock
};

// Supplies the text of the element warning. kDamaged leaves the switch for the last line, and
// HandleFrame also passes it for a packet that yields no picture at all.
const char* WhyNotShown(PictureOutcome outcome) {
    switch (outcome) {
        case PictureOutcome::kNoTables:
            return "no code tables in force yet";
        case PictureOutcome::kNoReference:
            return "no reference picture decoded yet";
        case PictureOutcome::kWrongCode:
            return "coded under another security code (wrong or missing security-code)";
        case PictureOutcome::kShown:
        case PictureOutcome::kDamaged:
            break;
    }
    return "damaged payload";
}

}  // namespace
}  // namespace qv::gst

// GObject needs the parent as the first member, because one pointer serves as both types. It
// allocates this struct as zeroed memory without running C++ constructors, so the C++ members live
// behind a pointer that init creates and Finalize deletes.
struct QvMsdVideoDec {
    GstVideoDecoder parent;
    qv::gst::VideoState* state;
};
struct QvMsdVideoDecClass {
    GstVideoDecoderClass parent_class;
};

// Declares the static init and class_init functions under this prefix, so their definitions at the
// end must stand in the global namespace as this line does. It also provides the parent class
// pointer that Finalize uses.
G_DEFINE_TYPE(QvMsdVideoDec, qv_msd_video_dec, GST_TYPE_VIDEO_DECODER)

namespace qv::gst {
namespace {

// The optional "resolution" field that SetFormat looks for is not listed here; caps that carry it
// still match, since a template restricts only the fields it names.
GstStaticPadTemplate sinkTemplate = GST_STATIC_PAD_TEMPLATE(
    "sink", GST_PAD_SINK, GST_PAD_ALWAYS,
    GST_STATIC_CAPS("video/x-msd, width = (int) [ 1, MAX ], height = (int) [ 1, MAX ]"));
GstStaticPadTemplate srcTemplate =
    GST_STATIC_PAD_TEMPLATE("src", GST_PAD_SRC, GST_PAD_ALWAYS,
                            GST_STATIC_CAPS(GST_VIDEO_CAPS_MAKE("{ Y41B, I420, BGRx }")));

VideoState& StateOf(GstVideoDecoder* decoder) {
    return *reinterpret_cast<QvMsdVideoDec*>(decoder)->state;
}

// Allocates for the full size of the resolution code and marks the start of a run. For 720 by 576,
// y takes 414720 bytes, u and v 207360 each and pixels 1244160. FillFrame reads only width / 4 by
// height from u and v, here 103680 bytes. False means an unknown code, no memory or a refusal by
// the decoding state.
bool Prepare(VideoState& state) {
    if (!IsValidResolutionCode(state.resolutionCode)) {
        return false;
    }
    const Resolution full = ResolutionOf(state.resolutionCode);
    const size_t pixels = static_cast<size_t>(full.width) * static_cast<size_t>(full.height);
    // With nothrow a failed allocation gives a null pointer, which the return below reports,
    // instead of an exception passing through GStreamer's C code. The trailing () zeroes the
    // planes; pixels needs none, as ConvertTopDown fills it before it is read.
    state.y.reset(new (std::nothrow) uint8_t[pixels]());
    state.u.reset(new (std::nothrow) uint8_t[pixels / 2]());
    state.v.reset(new (std::nothrow) uint8_t[pixels / 2]());
    state.pixels.reset(new (std::nothrow) uint8_t[pixels * 3]);
    state.runStarts = true;
    return state.y && state.u && state.v && state.pixels &&
           state.decoding.Prepare(state.resolutionCode);
}

// The base class calls this when new caps arrive. Returning FALSE refuses them.
gboolean SetFormat(GstVideoDecoder* decoder, GstVideoCodecState* input) {
    VideoState& state = StateOf(decoder);
    const GstStructure* caps = gst_caps_get_structure(input->caps, 0);
    gint code = -1;
    // An explicit resolution code wins. Without one it is derived from the height, which stays 0
    // if that is missing too, and Prepare rejects whatever is not a valid code.
    if (!gst_structure_get_int(caps, "resolution", &code)) {
        gint height = 0;
        gst_structure_get_int(caps, "height", &height);
        code = ResolutionCodeForHeight(height);
    }
    state.resolutionCode = code;
    state.format = GST_VIDEO_FORMAT_UNKNOWN;
    return Prepare(state) ? TRUE : FALSE;
}

// Y41B where downstream takes it (the planes as decoded), else I420 (their chroma as 4:2:0),
// else BGRx.
bool PeerTakes(GstCaps* peer, const char* format) {
    GstCaps* wanted = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, format, nullptr);
    // The wanted caps name nothing but the format, so they meet a peer's entry whatever size or
    // frame rate it asks for.
    const bool takes = gst_caps_can_intersect(peer, wanted);
    gst_caps_unref(wanted);
    return takes;
}

// Asks downstream in order of preference. An unlinked pad reports ANY caps, so Y41B is chosen
// there as well. BGRx is the fallback even for a peer that takes none of the three, and
// negotiation then fails.
GstVideoFormat ChooseFormat(GstVideoDecoder* decoder) {
    GstCaps* peer = gst_pad_peer_query_caps(GST_VIDEO_DECODER_SRC_PAD(decoder), nullptr);
    if (peer == nullptr) {
        return GST_VIDEO_FORMAT_Y41B;
    }
    const GstVideoFormat format = PeerTakes(peer, "Y41B")   ? GST_VIDEO_FORMAT_Y41B
                                  : PeerTakes(peer, "I420") ? GST_VIDEO_FORMAT_I420
                                                            : GST_VIDEO_FORMAT_BGRx;
    gst_caps_unref(peer);
    return format;
}

bool Negotiate(GstVideoDecoder* decoder, VideoState& state, int32_t width, int32_t height,
               int32_t halfSize) {
    // This runs for every shown picture, so an unchanged size returns early.
    // gst_pad_check_reconfigure clears the flag it reads, so a true answer has to be acted on in
    // this very call.
    if (state.format != GST_VIDEO_FORMAT_UNKNOWN && width == state.outWidth &&
        height == state.outHeight && !gst_pad_check_reconfigure(decoder->srcpad)) {
        return true;
    }
    state.format = ChooseFormat(decoder);
    GstVideoCodecState* output =
        gst_video_decoder_set_output_state(decoder, state.format, width, height, nullptr);
    // A picture the window widens is shown twice as wide as it is coded.
    const DrawnSize drawn = DrawnSizeOf(width, height, halfSize);
    if (drawn.widen) {
        // The widening is expressed as pixel aspect ratio, so no samples are scaled: 360 coded
        // columns display as 720. It must be set before gst_video_decoder_negotiate, which builds
        // the caps from this info.
        output->info.par_n = 2;
        output->info.par_d = 1;
    }
    gst_video_codec_state_unref(output);
    state.outWidth = width;
    state.outHeight = height;
    return gst_video_decoder_negotiate(decoder) != FALSE;
}

// Copies row by row because source rows are packed while the frame's rows may be padded. With a
// width of 90 and a stride of 92, row 1 is read at byte 90 and written at byte 92.
void CopyPlane(const uint8_t* from, int32_t width, int32_t height, GstVideoFrame& frame,
               int plane) {
    auto* to = static_cast<uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, plane));
    const int stride = GST_VIDEO_FRAME_PLANE_STRIDE(&frame, plane);
    for (int32_t row = 0; row < height; ++row) {
        std::memcpy(to + static_cast<ptrdiff_t>(row) * stride,
                    from + static_cast<ptrdiff_t>(row) * width, static_cast<size_t>(width));
    }
}

// Relies on Negotiate having just been given this same state.size, so that the mapped frame has
// room for every row written here.
void FillFrame(VideoState& state, GstVideoFrame& frame) {
    const int32_t width = state.size.width;
    const int32_t height = state.size.height;
    if (state.format == GST_VIDEO_FORMAT_Y41B) {
        // GStreamer's plane 1 is the blue difference (Cb) and plane 2 the red (Cr); the
        // decoder's U is the red difference and its V the blue.
        CopyPlane(state.y.get(), width, height, frame, 0);
        // The chroma has a quarter of the columns but all the rows: a 720 by 576 picture copies
        // 180 bytes for each of 576 rows.
        CopyPlane(state.v.get(), width / 4, height, frame, 1);
        CopyPlane(state.u.get(), width / 4, height, frame, 2);
        return;
    }
    if (state.format == GST_VIDEO_FORMAT_I420) {
        // The same order: plane 1 blue difference (our V), plane 2 red (our U).
        CopyPlane(state.y.get(), width, height, frame, 0);
        // Takes the size of the picture, not that of the chroma plane, and writes straight into
        // the frame with its stride.
        Chroma411To420(state.v.get(), width, height,
                       static_cast<uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 1)),
                       GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 1));
        Chroma411To420(state.u.get(), width, height,
                       static_cast<uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 2)),
                       GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 2));
        return;
    }
    // Converts into packed rows of three bytes per pixel, which the loop below spreads to four.
    // Row 2 of a picture 360 wide thus starts at byte 2160 of pixels.
    ConvertTopDown(state.y.get(), state.u.get(), state.v.get(), state.pixels.get(), width, height);
    auto* to = static_cast<uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0));
    const int stride = GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0);
    for (int32_t row = 0; row < height; ++row) {
        const uint8_t* in = state.pixels.get() + static_cast<ptrdiff_t>(row) * width * 3;
        uint8_t* out = to + static_cast<ptrdiff_t>(row) * stride;
        for (int32_t x = 0; x < width; ++x, in += 3, out += 4) {
            out[0] = in[0];
            out[1] = in[1];
            out[2] = in[2];
            // BGRx leaves this byte unused; 0xff reads as opaque should it be taken for alpha.
            out[3] = 0xff;
        }
    }
}

// False means that the buffer could not be mapped or holds no readable video section. True with
// shown false means that the section was read but its picture is not to be shown, and
// state.decoding.Outcome() has the reason.
bool DecodePacket(GstVideoDecoder* decoder, VideoState& state, GstBuffer* buffer, bool& shown) {
    GstMapInfo map;
    if (!gst_buffer_map(buffer, &map, GST_MAP_READ)) {
        return false;
    }
    SecurityCode code;
    // SetProperty may run on an application thread. Copying the code under the lock keeps the lock
    // free during decoding; a new code applies from the next packet on.
    GST_OBJECT_LOCK(decoder);
    code = state.code;
    GST_OBJECT_UNLOCK(decoder);
    const bool decoded =
        DecodePacketPicture(state.decoding, {map.data, map.size},
                            {state.y.get(), state.u.get(), state.v.get()}, state.size, code, shown);
    gst_buffer_unmap(buffer, &map);
    return decoded;
}

// Warns only when the reason changes: damaged, damaged, no reference gives two warnings. It posts
// a warning and not an error, so the stream goes on. The frame is consumed by the drop.
GstFlowReturn DropWithWarning(GstVideoDecoder* decoder, VideoState& state,
                              GstVideoCodecFrame* frame, PictureOutcome outcome) {
    if (outcome != state.warned) {
        state.warned = outcome;
        GST_ELEMENT_WARNING(decoder, STREAM, DECODE,
                            ("Picture not shown: %s", WhyNotShown(outcome)),
                            ("picture at %" GST_TIME_FORMAT, GST_TIME_ARGS(frame->pts)));
    }
    return gst_video_decoder_drop_frame(decoder, frame);
}

// Owns the frame it is given, so each path must end in exactly one release, drop or finish.
// Decode-only packets are released, which unlike a drop posts no quality-of-service message.
GstFlowReturn HandleFrame(GstVideoDecoder* decoder, GstVideoCodecFrame* frame) {
    VideoState& state = StateOf(decoder);
    if (!state.decoding.Prepared()) {
        gst_video_decoder_release_frame(decoder, frame);
        GST_ELEMENT_ERROR(decoder, STREAM, DECODE, ("No picture size negotiated"), (nullptr));
        return GST_FLOW_NOT_NEGOTIATED;
    }
    const bool link = GST_BUFFER_FLAG_IS_SET(frame->input_buffer, GST_BUFFER_FLAG_DECODE_ONLY);
    // This comes before decoding, so the first packet to be shown is itself decoded with the sizes
    // forgotten. The links before it leave runStarts set, and that packet clears it even if its
    // decoding fails.
    if (!link && state.runStarts) {
        state.decoding.ForgetSizes();
        state.runStarts = false;
    }
    bool shown = false;
    if (!DecodePacket(decoder, state, frame->input_buffer, shown)) {
        // A packet without a picture (sound, or a section that cannot be read).
        if (link) {
            gst_video_decoder_release_frame(decoder, frame);
            return GST_FLOW_OK;
        }
        return DropWithWarning(decoder, state, frame, PictureOutcome::kDamaged);
    }
    if (link) {
        gst_video_decoder_release_frame(decoder, frame);
        return GST_FLOW_OK;
    }
    if (!shown) {
        return DropWithWarning(decoder, state, frame, state.decoding.Outcome());
    }
    // A shown picture ends the run of failures, so the same reason warns again if it returns
    // later.
    state.warned = PictureOutcome::kShown;
    if (!Negotiate(decoder, state, state.size.width, state.size.height, state.size.halfSize)) {
        gst_video_decoder_drop_frame(decoder, frame);
        return GST_FLOW_NOT_NEGOTIATED;
    }
    // Must follow Negotiate, because the buffer is sized from the negotiated output state.
    const GstFlowReturn allocated = gst_video_decoder_allocate_output_frame(decoder, frame);
    if (allocated != GST_FLOW_OK) {
        gst_video_decoder_drop_frame(decoder, frame);
        return allocated;
    }
    GstVideoCodecState* output = gst_video_decoder_get_output_state(decoder);
    GstVideoFrame mapped;
    if (!gst_video_frame_map(&mapped, &output->info, frame->output_buffer, GST_MAP_WRITE)) {
        gst_video_codec_state_unref(output);
        gst_video_decoder_drop_frame(decoder, frame);
        return GST_FLOW_ERROR;
    }
    FillFrame(state, mapped);
    // The mapping has to end before gst_video_decoder_finish_frame, which takes the frame and may
    // push its buffer downstream.
    gst_video_frame_unmap(&mapped);
    gst_video_codec_state_unref(output);
    return gst_video_decoder_finish_frame(decoder, frame);
}

// A seek starts a fresh run, as a newly opened source does.
gboolean Flush(GstVideoDecoder* decoder) {
    VideoState& state = StateOf(decoder);
    state.warned = PictureOutcome::kShown;
    // Before any caps there is nothing to rebuild and the flush succeeds. Otherwise Prepare gives
    // zeroed planes and sets runStarts; the output format is kept, as the caps have not changed.
    return (state.resolutionCode < 0 || Prepare(state)) ? TRUE : FALSE;
}

// Leaves the planes allocated, to be replaced by the next SetFormat or freed by Finalize.
gboolean Stop(GstVideoDecoder* decoder) {
    VideoState& state = StateOf(decoder);
    state.decoding.Release();
    state.format = GST_VIDEO_FORMAT_UNKNOWN;
    return TRUE;
}

void SetProperty(GObject* object, guint id, const GValue* value, GParamSpec* spec) {
    auto* decoder = reinterpret_cast<QvMsdVideoDec*>(object);
    if (id != kPropertyCode) {
        G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, spec);
        return;
    }
    const SecurityCode code = CodeOf(value);
    GST_OBJECT_LOCK(decoder);
    decoder->state->code = code;
    GST_OBJECT_UNLOCK(decoder);
}

// The state goes first and the parent's finalize last, since the instance must not be used after
// that call.
void Finalize(GObject* object) {
    delete reinterpret_cast<QvMsdVideoDec*>(object)->state;
    G_OBJECT_CLASS(qv_msd_video_dec_parent_class)->finalize(object);
}

}  // namespace

bool RegisterVideoDecoder(GstPlugin* plugin) {
    GST_DEBUG_CATEGORY_INIT(videoDebug, "msdvideodec", 0, "MSD picture decoder");
    // GST_RANK_PRIMARY lets automatic pipelines such as decodebin pick this decoder for
    // video/x-msd.
    return gst_element_register(plugin, "msdvideodec", GST_RANK_PRIMARY,
                                qv_msd_video_dec_get_type());
}

}  // namespace qv::gst

static void qv_msd_video_dec_class_init(QvMsdVideoDecClass* klass) {
    GObjectClass* object = G_OBJECT_CLASS(klass);
    GstElementClass* element = GST_ELEMENT_CLASS(klass);
    GstVideoDecoderClass* decoder = GST_VIDEO_DECODER_CLASS(klass);
    // Set before the property is installed, because GObject refuses a writable property on a class
    // without set_property.
    object->set_property = qv::gst::SetProperty;
    object->finalize = qv::gst::Finalize;
    qv::gst::InstallCodeProperty(object);
    gst_element_class_add_static_pad_template(element, &qv::gst::sinkTemplate);
    gst_element_class_add_static_pad_template(element, &qv::gst::srcTemplate);
    gst_element_class_set_static_metadata(
        element, "MSD picture decoder", "Codec/Decoder/Video",
        "The pictures of an MSD recording as the player shows them (Y41B planes as decoded, "
        "I420 with their colour as 4:2:0, or BGRx)",
        "Quenvista");
    decoder->set_format = qv::gst::SetFormat;
    decoder->handle_frame = qv::gst::HandleFrame;
    decoder->flush = qv::gst::Flush;
    decoder->stop = qv::gst::Stop;
}

static void qv_msd_video_dec_init(QvMsdVideoDec* decoder) {
    decoder->state = new qv::gst::VideoState();
    // Tells the base class that each input buffer is one complete frame, so that it needs no parse
    // function.
    gst_video_decoder_set_packetized(GST_VIDEO_DECODER(decoder), TRUE);
    // Makes the base class refuse data that comes before caps, so SetFormat runs ahead of
    // HandleFrame.
    gst_video_decoder_set_needs_format(GST_VIDEO_DECODER(decoder), TRUE);
}
