// SPDX-License-Identifier: GPL-3.0-or-later
// msddemux: a recording's packets on a video or an audio pad, each at its recorded time,
// in the order a run of the player reads them (a seek starts a run there).
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>

#include "container/CaptureTime.h"
#include "container/Resolution.h"
#include "gst/Elements.h"
#include "gst/PacketBytes.h"
#include "gst/RecordingRuns.h"
#include "gst/RecordingSpool.h"
#include "util/File.h"

namespace qv::gst {
namespace {

// Reads a recording and pushes one buffer per packet from a task on the sink pad. OpenRecording
// finds the file, chooses the caps and adds the single source pad; Loop then takes packets from
// RecordingRuns, has PacketBuffer fill them and holds each shown one until the next gives its
// duration. Input that can only be pushed is spooled until its end before the task starts. A seek
// pauses the task, plans another run under the stream lock and starts Loop again. DemuxState holds
// all of this and is replaced whole on the way into PAUSED and back to READY.
GST_DEBUG_CATEGORY_STATIC(demuxDebug);
#define GST_CAT_DEFAULT demuxDebug

// Owned by the streaming thread (the sink pad's task, or upstream's in push mode before
// the task starts); a seek changes it only while it holds the sink pad's stream lock with
// the task paused. The queries of other threads read only the atomics and, once opened
// is set, the header.
struct DemuxState {
    DemuxState() = default;
    // The held buffer is an owned reference; a copy of the state would release it twice.
    DemuxState(const DemuxState&) = delete;
    DemuxState& operator=(const DemuxState&) = delete;
    ~DemuxState() { Drop(); }
    // Clears the pointer as well, so that a seek may call it and the destructor again later.
    void Drop() {
        if (held != nullptr) {
            gst_buffer_unref(held);
            held = nullptr;
        }
    }

    RecordingSpool spool;
    RecordingRuns runs;
    std::atomic<bool> opened{false};
    bool pullMode = false;
    bool runStarts = false;  // the run planned last starts
    // Loop owes downstream a segment event: before the first buffer and again after every seek.
    bool needSegment = true;
    bool discont = true;
    // The sequence number of the last seek, 0 before one. The segment and the end of stream carry
    // it, so that an application can match them to its seek.
    guint32 segmentSeqnum = 0;
    GstSegment segment;
    // The time of the newest shown packet. While it is none, position queries fail.
    std::atomic<GstClockTime> position{GST_CLOCK_TIME_NONE};
    // The run's last packet, pushed once the next one's time gives its duration.
    GstBuffer* held = nullptr;
    // Stands in when no later packet gives a duration; a recording with a single packet lasts
    // these 40 ms.
    GstClockTime lastDuration = 40 * GST_MSECOND;
};

}  // namespace
}  // namespace qv::gst

struct QvMsdDemux {
    GstElement parent;
    GstPad* sinkpad;
    GstPad* srcpad;  // made once the recording's kind is known
    qv::gst::DemuxState* state;
};
struct QvMsdDemuxClass {
    GstElementClass parent_class;
};

G_DEFINE_TYPE(QvMsdDemux, qv_msd_demux, GST_TYPE_ELEMENT)

namespace qv::gst {
namespace {

GstStaticPadTemplate sinkTemplate = GST_STATIC_PAD_TEMPLATE(
    "sink", GST_PAD_SINK, GST_PAD_ALWAYS, GST_STATIC_CAPS("application/x-msd-recording"));
GstStaticPadTemplate videoTemplate = GST_STATIC_PAD_TEMPLATE(
    "video", GST_PAD_SRC, GST_PAD_SOMETIMES,
    GST_STATIC_CAPS("video/x-msd, width = (int) [ 1, MAX ], height = (int) [ 1, MAX ]"));
GstStaticPadTemplate audioTemplate =
    GST_STATIC_PAD_TEMPLATE("audio", GST_PAD_SRC, GST_PAD_SOMETIMES,
                            GST_STATIC_CAPS("audio/x-msd, coding = (string) { plain, delta, gsm }, "
                                            "rate = (int) { 11025, 22050 }"));

// The result needs 64 bits: 5000 ms is already 5,000,000,000 ns.
constexpr GstClockTime Ns(uint32_t ms) {
    return static_cast<GstClockTime>(ms) * GST_MSECOND;
}

void Loop(gpointer data);

// The caps of the sound pad from the first audio section (later ones may differ; the
// decoder follows every section's own coding).
GstCaps* AudioCaps(RecordingRuns& runs) {
    // These defaults stand when the run does not start, or ends or fails before a packet with
    // sound.
    const char* coding = "plain";
    int rate = 11025;
    gboolean halfRate = FALSE;
    RunPacket packet;
    // This moves the shared run, so the caller has to start it again before playing.
    if (runs.Start(0)) {
        while (runs.Next(packet) == RecordingRuns::Step::kPacket) {
            if (packet.header.HasSection(kSectionAudio)) {
                const uint8_t attributes = packet.header.audioAttributes;
                // GSM is tested first and wins when both bits are set.
                coding = (attributes & kAudioGsm)     ? "gsm"
                         : (attributes & kAudioDelta) ? "delta"
                                                      : "plain";
                rate = (attributes & kAudioRate22050) ? 22050 : 11025;
                // A GSM section is not marked as half rate, even when its double rate bit is set.
                halfRate = (attributes & kAudioDoubleRate) && !(attributes & kAudioGsm);
                break;
            }
        }
    }
    return gst_caps_new_simple(kAudioPacketCaps, "coding", G_TYPE_STRING, coding, "rate",
                               G_TYPE_INT, rate, "channels", G_TYPE_INT, 1, "half-rate",
                               G_TYPE_BOOLEAN, halfRate, nullptr);
}

GstTagList* RecordingTags(RecordingRuns& runs) {
    GstTagList* tags = gst_tag_list_new(GST_TAG_CONTAINER_FORMAT, "MSD", nullptr);
    RunPacket packet;
    // Only the first packet is read, and the run is left behind it, as in AudioCaps.
    if (runs.Start(0) && runs.Next(packet) == RecordingRuns::Step::kPacket) {
        const CaptureStamp stamp = CaptureOf(packet.header);
        // An impossible date gives no date tag, and the rest of the tags still go out. The stamp
        // is taken as local time here, while the buffers' reference timestamps count it as UTC.
        if (CaptureSeconds(stamp)) {
            GstDateTime* when = gst_date_time_new_local_time(
                stamp.year, stamp.month, stamp.day, stamp.hour, stamp.minute, stamp.second);
            gst_tag_list_add(tags, GST_TAG_MERGE_REPLACE, GST_TAG_DATE_TIME, when, nullptr);
            gst_date_time_unref(when);
        }
    }
    gst_tag_list_set_scope(tags, GST_TAG_SCOPE_GLOBAL);
    return tags;
}

gboolean SrcQuery(GstPad* pad, GstObject* parent, GstQuery* query);
gboolean SrcEvent(GstPad* pad, GstObject* parent, GstEvent* event);

// Reads the recording's header and index and adds the pad of its kind.
bool OpenRecording(QvMsdDemux* demux) {
    DemuxState& state = *demux->state;
    std::string reason;
    std::string path;
    // The path must be known before the runs can open it; whichever step fails leaves its reason
    // for the message.
    if (!state.spool.PathOf(demux->sinkpad, state.pullMode, path, reason) ||
        !state.runs.Open(path, reason)) {
        GST_ELEMENT_ERROR(demux, STREAM, DEMUX, ("Cannot open the recording: %s", reason.c_str()),
                          (nullptr));
        return false;
    }
    const MsdHeader& header = state.runs.Header();
    GstCaps* caps = nullptr;
    GstPadTemplate* pads = nullptr;
    GstElementClass* klass = GST_ELEMENT_GET_CLASS(demux);
    if (header.IsAudio()) {
        caps = AudioCaps(state.runs);
        pads = gst_element_class_get_pad_template(klass, "audio");
    } else if (header.IsVideo() && IsValidResolutionCode(header.resolutionCode)) {
        // The resolution code has been checked by now, so the lookup gets only valid ones.
        const Resolution size = ResolutionOf(header.resolutionCode);
        // A frame rate of 0/1 means a variable one: the packets' recorded times decide.
        caps = gst_caps_new_simple(kVideoPacketCaps, "width", G_TYPE_INT, size.width, "height",
                                   G_TYPE_INT, size.height, "framerate", GST_TYPE_FRACTION, 0, 1,
                                   "resolution", G_TYPE_INT, header.resolutionCode, nullptr);
        pads = gst_element_class_get_pad_template(klass, "video");
    } else {
        GST_ELEMENT_ERROR(demux, STREAM, DEMUX,
                          ("Cannot open the recording: neither a video nor a sound recording of a "
                           "known size"),
                          (nullptr));
        return false;
    }
    GstTagList* tags = RecordingTags(state.runs);
    // Both AudioCaps and RecordingTags may have moved the run, so it goes back to the first packet
    // only after them.
    state.runStarts = state.runs.Start(0);
    demux->srcpad = gst_pad_new_from_template(pads, header.IsAudio() ? "audio" : "video");
    gst_pad_set_query_function(demux->srcpad, SrcQuery);
    gst_pad_set_event_function(demux->srcpad, SrcEvent);
    gst_pad_use_fixed_caps(demux->srcpad);
    // An inactive pad refuses events, so it is activated before the stream start and the caps.
    // Both are sticky: pushed before the pad is added, they wait on it for whatever links to it
    // when it appears.
    gst_pad_set_active(demux->srcpad, TRUE);
    gchar* id = gst_pad_create_stream_id(demux->srcpad, GST_ELEMENT(demux), nullptr);
    gst_pad_push_event(demux->srcpad, gst_event_new_stream_start(id));
    g_free(id);
    gst_pad_push_event(demux->srcpad, gst_event_new_caps(caps));
    gst_caps_unref(caps);
    gst_element_add_pad(GST_ELEMENT(demux), demux->srcpad);
    gst_element_no_more_pads(GST_ELEMENT(demux));
    gst_pad_push_event(demux->srcpad, gst_event_new_tag(tags));
    // Set last, since queries from other threads read the header as soon as they see it.
    state.opened = true;
    return true;
}

// Ends the stream for downstream and stops the task from coming round again; only a seek or a new
// start resumes it.
void PauseWithEos(QvMsdDemux* demux) {
    GstEvent* eos = gst_event_new_eos();
    if (demux->state->segmentSeqnum != 0) {
        gst_event_set_seqnum(eos, demux->state->segmentSeqnum);
    }
    if (demux->srcpad != nullptr) {
        gst_pad_push_event(demux->srcpad, eos);
    } else {
        // No pad exists when opening failed, and without a push to take the event it is released
        // here.
        gst_event_unref(eos);
    }
    gst_pad_pause_task(demux->sinkpad);
}

// The whole packet in one buffer, at its recorded time, with its capture time.
GstBuffer* PacketBuffer(QvMsdDemux* demux, const RunPacket& packet) {
    DemuxState& state = *demux->state;
    const uint32_t size = PacketBytesOf(state.runs, packet);
    // A size of 0 means the packet cannot be used; it gives null, as a failed read does, and Loop
    // treats both as damage.
    GstBuffer* buffer = size != 0 ? gst_buffer_new_allocate(nullptr, size, nullptr) : nullptr;
    if (buffer == nullptr) {
        return nullptr;
    }
    GstMapInfo map;
    gst_buffer_map(buffer, &map, GST_MAP_WRITE);
    const bool read = ReadPacketBytes(state.runs, packet, {map.data, map.size});
    gst_buffer_unmap(buffer, &map);
    if (!read) {
        gst_buffer_unref(buffer);
        return nullptr;
    }
    // Packets are decoded in the order they are shown, so both times are the same.
    GST_BUFFER_PTS(buffer) = Ns(packet.timeMs);
    GST_BUFFER_DTS(buffer) = Ns(packet.timeMs);
    // The sound decoder reads the packet's index back from here.
    GST_BUFFER_OFFSET(buffer) = packet.packetIndex;
    // A link packet is there to be decoded for those after it, not to be shown.
    if (packet.link) {
        GST_BUFFER_FLAG_SET(buffer, GST_BUFFER_FLAG_DECODE_ONLY);
    }
    // Relative video builds on earlier pictures, so downstream must not start decoding at it.
    if (packet.header.HasSection(kSectionVideo) &&
        (packet.header.videoAttributes & kVideoRelative)) {
        GST_BUFFER_FLAG_SET(buffer, GST_BUFFER_FLAG_DELTA_UNIT);
    }
    // Marks only the first buffer after opening or a seek, link or not; the flag is then used up.
    if (state.discont) {
        GST_BUFFER_FLAG_SET(buffer, GST_BUFFER_FLAG_DISCONT);
        state.discont = false;
    }
    // The capture clock has whole seconds, hence a duration of one second. An impossible date adds
    // no meta. The meta keeps its own reference to the caps, so ours is released.
    if (const auto seconds = CaptureSeconds(CaptureOf(packet.header))) {
        GstCaps* clock = CaptureClockCaps();
        gst_buffer_add_reference_timestamp_meta(
            buffer, clock, static_cast<GstClockTime>(*seconds) * GST_SECOND, GST_SECOND);
        gst_caps_unref(clock);
    }
    return buffer;
}

// Pushes a buffer; false when the task has been paused (at the end, on an error, or on a
// flush).
bool Push(QvMsdDemux* demux, GstBuffer* buffer) {
    // The push takes the buffer whatever it returns; callers must not touch it afterwards.
    const GstFlowReturn flow = gst_pad_push(demux->srcpad, buffer);
    if (flow == GST_FLOW_OK) {
        return true;
    }
    GST_DEBUG_OBJECT(demux, "pausing: %s", gst_flow_get_name(flow));
    // Downstream wanting no more is a normal end. An unlinked pad or a code below EOS is an error,
    // posted before the end of stream. What remains is above all a flush, which pauses without an
    // end of stream because a seek or shutdown is under way.
    if (flow == GST_FLOW_EOS) {
        PauseWithEos(demux);
    } else if (flow == GST_FLOW_NOT_LINKED || flow < GST_FLOW_EOS) {
        GST_ELEMENT_FLOW_ERROR(demux, flow);
        PauseWithEos(demux);
    } else {
        gst_pad_pause_task(demux->sinkpad);
    }
    return false;
}

// The held packet lasts until the next one's time, the last one as long as the one before.
bool PushHeld(QvMsdDemux* demux, GstClockTime next) {
    DemuxState& state = *demux->state;
    if (state.held == nullptr) {
        return true;
    }
    GstBuffer* held = state.held;
    // Cleared before the push takes the buffer, or a later Drop would release it again.
    state.held = nullptr;
    const GstClockTime at = GST_BUFFER_PTS(held);
    // Held at 1000 ms with the next at 1080 ms, a packet lasts 80 ms. When the next time is equal,
    // earlier or none, the last duration is used again.
    if (GST_CLOCK_TIME_IS_VALID(next) && next > at) {
        state.lastDuration = next - at;
    }
    GST_BUFFER_DURATION(held) = state.lastDuration;
    return Push(demux, held);
}

// One pass handles one packet. Each return either leaves the task running for the next pass or has
// paused it already.
void Loop(gpointer data) {
    auto* demux = reinterpret_cast<QvMsdDemux*>(data);
    DemuxState& state = *demux->state;
    // Reached unopened only in the push case, after the input has ended; otherwise the state
    // change has opened the recording.
    if (!state.opened && !OpenRecording(demux)) {
        PauseWithEos(demux);
        return;
    }
    if (state.needSegment) {
        GstEvent* segment = gst_event_new_segment(&state.segment);
        if (state.segmentSeqnum != 0) {
            gst_event_set_seqnum(segment, state.segmentSeqnum);
        }
        gst_pad_push_event(demux->srcpad, segment);
        state.needSegment = false;
    }
    RunPacket packet;
    // A run that could not be planned counts as one that has ended.
    const RecordingRuns::Step step =
        state.runStarts ? state.runs.Next(packet) : RecordingRuns::Step::kEnd;
    // The stop itself is included: with a stop at 5000 ms, a packet at 5000 goes out and one at
    // 5001 ends the run. Link packets are exempt, as they are not shown.
    if (step == RecordingRuns::Step::kEnd ||
        (step == RecordingRuns::Step::kPacket && !packet.link &&
         GST_CLOCK_TIME_IS_VALID(state.segment.stop) && Ns(packet.timeMs) > state.segment.stop)) {
        // The last packet is still waiting and has to go out before the end of stream. If its push
        // fails, Push has already paused the task.
        if (PushHeld(demux, GST_CLOCK_TIME_NONE)) {
            PauseWithEos(demux);
        }
        return;
    }
    GstBuffer* buffer =
        step == RecordingRuns::Step::kPacket ? PacketBuffer(demux, packet) : nullptr;
    // A failed step and an unreadable packet meet here. The good packet before them is delivered
    // first, then the error is posted.
    if (buffer == nullptr) {
        if (PushHeld(demux, GST_CLOCK_TIME_NONE)) {
            GST_ELEMENT_ERROR(demux, STREAM, DEMUX,
                              ("The recording is damaged: a packet or a companion record "
                               "cannot be read"),
                              (nullptr));
            PauseWithEos(demux);
        }
        return;
    }
    // Link packets skip the hold: they get no duration here and do not move the reported position.
    if (packet.link) {
        Push(demux, buffer);
        return;
    }
    state.position = GST_BUFFER_PTS(buffer);
    if (PushHeld(demux, GST_BUFFER_PTS(buffer))) {
        state.held = buffer;
    } else {
        // Never pushed nor held, so this reference is still ours.
        gst_buffer_unref(buffer);
    }
}

gboolean HandleSeek(QvMsdDemux* demux, GstEvent* event) {
    gdouble rate;
    GstFormat format;
    GstSeekFlags flags;
    GstSeekType startType, stopType;
    gint64 start, stop;
    gst_event_parse_seek(event, &rate, &format, &flags, &startType, &start, &stopType, &stop);
    // Refused before anything is disturbed, so playback goes on as it was.
    if (format != GST_FORMAT_TIME || rate <= 0.0) {
        return FALSE;
    }
    const guint32 seqnum = gst_event_get_seqnum(event);
    const bool flush = (flags & GST_SEEK_FLAG_FLUSH) != 0;
    // Makes a push that is blocked downstream return, so the task can let go of the stream lock.
    // Without a flush, the seek waits below until the current pass is over.
    if (flush) {
        GstEvent* flushStart = gst_event_new_flush_start();
        gst_event_set_seqnum(flushStart, seqnum);
        gst_pad_push_event(demux->srcpad, flushStart);
    }
    gst_pad_pause_task(demux->sinkpad);
    // Pausing only prevents the next pass; holding this lock means the current one has finished,
    // and the state may be changed.
    GST_PAD_STREAM_LOCK(demux->sinkpad);
    DemuxState& state = *demux->state;
    if (flush) {
        GstEvent* flushStop = gst_event_new_flush_stop(TRUE);
        gst_event_set_seqnum(flushStop, seqnum);
        gst_pad_push_event(demux->srcpad, flushStop);
    }
    // The seek is applied to a copy of the current segment, so a start or stop the event leaves
    // unset keeps its old value.
    GstSegment segment = state.segment;
    gboolean update = FALSE;
    gst_segment_do_seek(&segment, rate, format, flags, startType, start, stopType, stop, &update);
    const uint32_t duration = state.runs.Header().durationMs;
    // Limited in 64 bits before the cast, so a far start cannot wrap. In a recording of 10,000 ms,
    // a seek to 25 s becomes 10,000 and one to 2.3456 s becomes 2345.
    uint32_t ms = static_cast<uint32_t>(std::min<guint64>(segment.start / GST_MSECOND, duration));
    // Moves the start to the time KeyTime gives, and the segment below follows it.
    if (flags & GST_SEEK_FLAG_KEY_UNIT) {
        ms = state.runs.KeyTime(ms);
    }
    segment.start = segment.time = segment.position = Ns(ms);
    state.runStarts = state.runs.Start(ms);
    // The held packet belongs to the old run and must not appear in the new one.
    state.Drop();
    state.segment = segment;
    state.segmentSeqnum = seqnum;
    state.needSegment = true;
    state.discont = true;
    state.position = Ns(ms);
    // Started while the lock is still held, so Loop cannot enter before the seek is complete.
    gst_pad_start_task(demux->sinkpad, Loop, demux, nullptr);
    GST_PAD_STREAM_UNLOCK(demux->sinkpad);
    return TRUE;
}

gboolean SrcEvent(GstPad* pad, GstObject* parent, GstEvent* event) {
    auto* demux = reinterpret_cast<QvMsdDemux*>(parent);
    if (GST_EVENT_TYPE(event) == GST_EVENT_SEEK) {
        // Seeks end here and are not passed upstream, since the demuxer reads the file itself.
        const gboolean done = HandleSeek(demux, event);
        gst_event_unref(event);
        return done;
    }
    return gst_pad_event_default(pad, parent, event);
}

gboolean SrcQuery(GstPad* pad, GstObject* parent, GstQuery* query) {
    auto* demux = reinterpret_cast<QvMsdDemux*>(parent);
    DemuxState& state = *demux->state;
    GstFormat format;
    switch (GST_QUERY_TYPE(query)) {
        case GST_QUERY_DURATION:
            gst_query_parse_duration(query, &format, nullptr);
            // Before opening there is no header to answer from.
            if (format != GST_FORMAT_TIME || !state.opened) {
                return FALSE;
            }
            gst_query_set_duration(query, GST_FORMAT_TIME, Ns(state.runs.Header().durationMs));
            return TRUE;
        case GST_QUERY_POSITION:
            gst_query_parse_position(query, &format, nullptr);
            if (format != GST_FORMAT_TIME || !GST_CLOCK_TIME_IS_VALID(state.position.load())) {
                return FALSE;
            }
            gst_query_set_position(query, GST_FORMAT_TIME, state.position.load());
            return TRUE;
        case GST_QUERY_SEEKING:
            gst_query_parse_seeking(query, &format, nullptr, nullptr, nullptr);
            if (format != GST_FORMAT_TIME || !state.opened) {
                return FALSE;
            }
            // Pushed input is seekable too, because it is read from its copy by then.
            gst_query_set_seeking(query, GST_FORMAT_TIME, TRUE, 0,
                                  Ns(state.runs.Header().durationMs));
            return TRUE;
        default:
            return gst_pad_query_default(pad, parent, query);
    }
}

// Push mode: a recording that is not a file is kept until its end, then read like one.
GstFlowReturn SinkChain(GstPad*, GstObject* parent, GstBuffer* buffer) {
    auto* demux = reinterpret_cast<QvMsdDemux*>(parent);
    const bool kept = demux->state->spool.Keep(demux->sinkpad, buffer);
    // The chain function owns the buffer and releases it whether it was kept or not.
    gst_buffer_unref(buffer);
    if (!kept) {
        GST_ELEMENT_ERROR(demux, RESOURCE, WRITE, ("Cannot keep the recording in a temporary file"),
                          (nullptr));
        return GST_FLOW_ERROR;
    }
    return GST_FLOW_OK;
}

gboolean SinkEvent(GstPad* pad, GstObject* parent, GstEvent* event) {
    auto* demux = reinterpret_cast<QvMsdDemux*>(parent);
    switch (GST_EVENT_TYPE(event)) {
        case GST_EVENT_EOS:
            // A copy is complete: the run starts (a file was opened at the state change).
            gst_event_unref(event);
            // Upstream's end is not forwarded, as the run sends its own when it is over. With a
            // file already open, its task is running and nothing more is needed.
            return demux->state->opened ? TRUE : gst_pad_start_task(pad, Loop, demux, nullptr);
        case GST_EVENT_CAPS:
        case GST_EVENT_SEGMENT:
        case GST_EVENT_STREAM_START:
        case GST_EVENT_FLUSH_START:
        case GST_EVENT_FLUSH_STOP:
            // The demuxer makes its own stream from the whole recording.
            gst_event_unref(event);
            return TRUE;
        default:
            return gst_pad_event_default(pad, parent, event);
    }
}

gboolean SinkActivate(GstPad* pad, GstObject*) {
    GstQuery* query = gst_query_new_scheduling();
    // Pull mode is used only when upstream offers it with seeking, since runs may start anywhere.
    const bool pull = gst_pad_peer_query(pad, query) &&
                      gst_query_has_scheduling_mode_with_flags(query, GST_PAD_MODE_PULL,
                                                               GST_SCHEDULING_FLAG_SEEKABLE);
    gst_query_unref(query);
    return gst_pad_activate_mode(pad, pull ? GST_PAD_MODE_PULL : GST_PAD_MODE_PUSH, TRUE);
}

gboolean SinkActivateMode(GstPad* pad, GstObject* parent, GstPadMode mode, gboolean active) {
    auto* demux = reinterpret_cast<QvMsdDemux*>(parent);
    if (!active) {
        // Waits for the current pass of Loop to finish, so the state can be replaced afterwards.
        return gst_pad_stop_task(pad);
    }
    demux->state->pullMode = mode == GST_PAD_MODE_PULL;
    return TRUE;
}

void ResetState(QvMsdDemux* demux) {
    delete demux->state;
    demux->state = new DemuxState();
    // A time segment from 0 with no stop: everything is played until a seek narrows it.
    gst_segment_init(&demux->state->segment, GST_FORMAT_TIME);
}

GstStateChangeReturn ChangeState(GstElement* element, GstStateChange transition) {
    auto* demux = reinterpret_cast<QvMsdDemux*>(element);
    if (transition == GST_STATE_CHANGE_READY_TO_PAUSED) {
        // Comes before the parent's change, which activates the pads: SinkActivateMode stores the
        // pull mode in this state, and a later reset would lose it.
        ResetState(demux);
    }
    GstStateChangeReturn result =
        GST_ELEMENT_CLASS(qv_msd_demux_parent_class)->change_state(element, transition);
    // A recording that can be read now (pull mode, or a file source) is opened within the
    // state change, so that one that cannot be opened fails it: decodebin holds back the
    // errors of an element it is still bringing up, and would wait for pads for ever.
    // What a source only pushes is opened at its end.
    if (transition == GST_STATE_CHANGE_READY_TO_PAUSED && result != GST_STATE_CHANGE_FAILURE) {
        DemuxState& state = *demux->state;
        if (state.pullMode || state.spool.SourceIsFile(demux->sinkpad)) {
            if (!OpenRecording(demux) ||
                !gst_pad_start_task(demux->sinkpad, Loop, demux, nullptr)) {
                return GST_STATE_CHANGE_FAILURE;
            }
        }
    }
    if (transition == GST_STATE_CHANGE_PAUSED_TO_READY) {
        if (demux->srcpad != nullptr) {
            gst_element_remove_pad(element, demux->srcpad);
            demux->srcpad = nullptr;
        }
        // The parent has deactivated the pads by now and the task has stopped, so nothing still
        // uses the old state.
        ResetState(demux);
    }
    return result;
}

void Finalize(GObject* object) {
    delete reinterpret_cast<QvMsdDemux*>(object)->state;
    G_OBJECT_CLASS(qv_msd_demux_parent_class)->finalize(object);
}

}  // namespace

bool RegisterDemuxer(GstPlugin* plugin) {
    GST_DEBUG_CATEGORY_INIT(demuxDebug, "msddemux", 0, "MSD recording demuxer");
    return gst_element_register(plugin, "msddemux", GST_RANK_PRIMARY, qv_msd_demux_get_type());
}

}  // namespace qv::gst

static void qv_msd_demux_class_init(QvMsdDemuxClass* klass) {
    GstElementClass* element = GST_ELEMENT_CLASS(klass);
    G_OBJECT_CLASS(klass)->finalize = qv::gst::Finalize;
    element->change_state = qv::gst::ChangeState;
    gst_element_class_add_static_pad_template(element, &qv::gst::sinkTemplate);
    gst_element_class_add_static_pad_template(element, &qv::gst::videoTemplate);
    gst_element_class_add_static_pad_template(element, &qv::gst::audioTemplate);
    gst_element_class_set_static_metadata(
        element, "MSD recording demuxer", "Codec/Demuxer",
        "The packets of an MSD recording at their recorded times, indexed by its companions "
        "when they lie beside it",
        "Quenvista");
}

static void qv_msd_demux_init(QvMsdDemux* demux) {
    demux->sinkpad = gst_pad_new_from_static_template(&qv::gst::sinkTemplate, "sink");
    gst_pad_set_activate_function(demux->sinkpad, qv::gst::SinkActivate);
    gst_pad_set_activatemode_function(demux->sinkpad, qv::gst::SinkActivateMode);
    gst_pad_set_chain_function(demux->sinkpad, qv::gst::SinkChain);
    gst_pad_set_event_function(demux->sinkpad, qv::gst::SinkEvent);
    gst_element_add_pad(GST_ELEMENT(demux), demux->sinkpad);
    demux->srcpad = nullptr;
    // ResetState deletes the old state first, so the pointer must be null here.
    demux->state = nullptr;
    qv::gst::ResetState(demux);
}
