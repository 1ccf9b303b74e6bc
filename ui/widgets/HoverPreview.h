// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFrame>
#include <QObject>
#include <QPoint>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/PreviewDecoder.h"

class QLabel;

namespace qv {

// The small picture of the moment under the pointer, over the slider or the activity
// strip: the pointer's moves ask the preview decoder for the time under it (the newest
// request wins), and once the pointer has rested kRestMs a frameless popup above it shows
// the picture with its recorded time, capture time and number, then follows the pointer
// until it leaves, a button or a key is pressed, or the wheel turns. It replaces the
// tooltips of those widgets while a video recording is open.
class HoverPreview : public QObject {
    Q_OBJECT

  public:
    static constexpr int kRestMs = 120;
    // The time under x of a watched widget; the text shown below the readouts there.
    using TimeAt = std::function<uint32_t(int x)>;
    using ExtraText = std::function<QString()>;

    explicit HoverPreview(QWidget* window);
    ~HoverPreview() override;

    // The recording whose pictures are shown, with the window's code; an empty path turns
    // the previews off.
    void Open(const std::string& path, const SecurityCode& code);
    void Watch(QWidget* widget, TimeAt timeAt, ExtraText extra = {});
    // The previews are on and the widget is watched: its tooltip is not shown.
    bool Covers(const QObject* widget) const;
    void Hide();

    QFrame* Popup() const { return popup; }
    QString Readouts() const;
    PreviewDecoder& Decoder() { return decoder; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private Q_SLOTS:
    // The picture of the newest request, or of an older one, is ready.
    void PictureReady();

  private:
    struct Watched {
        QWidget* widget;
        TimeAt timeAt;
        ExtraText extra;
    };
    const Watched* Find(const QObject* widget) const;
    void Moved(const Watched& over, const QPoint& local, const QPoint& global);
    void Rested();
    void Fill(const PreviewPicture& picture);
    void Place();

    // Filled while the window is set up; `over` points into it.
    std::vector<Watched> watched;
    bool enabled = false;
    QTimer restTimer;
    // Where the pointer is, over which widget, and the request made there (UI thread).
    const Watched* over = nullptr;
    QPoint pointer;
    uint32_t askedMs = 0;
    uint64_t asked = 0;
    bool resting = false;
    // The picture last taken from the decoder; its buffer is kept.
    PreviewPicture taken;

    QFrame* popup = nullptr;
    QLabel* picture = nullptr;
    QLabel* readouts = nullptr;
    // Declared last: its thread ends before the popup and the rest go away.
    PreviewDecoder decoder;
};

}  // namespace qv
