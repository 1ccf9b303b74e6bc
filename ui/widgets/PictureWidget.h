// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QEvent>
#include <QImage>
#include <QString>
#include <QWidget>
#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/ClockOffset.h"
#include "presentation/RendererHost.h"
#include "review/DisplayAdjustment.h"
#include "review/Readout.h"
#include "review/ZoomView.h"
#include "ui/widgets/SliderMarks.h"

namespace qv {

// The picture: a black rectangle that shows the renderer's newest bitmap scaled to the
// destination size (smooth filtering). Draw and Clear may come from the renderer's thread;
// the widget keeps a copy and repaints on the UI thread, with at most one repaint queued.
// Zoom and the display adjustments are the widget's own: they change what is drawn, never
// the copy that Picture() returns.
class PictureWidget : public QWidget, public PictureSurface {
    Q_OBJECT

  public:
    explicit PictureWidget(QWidget* parent);

    void Draw(const uint8_t* bits, int32_t width, int32_t height, int32_t destWidth,
              int32_t destHeight) override;
    void Clear(int32_t destWidth, int32_t destHeight) override;
    void Describe(const PictureFacts& facts, int32_t timeMs) override;

    // What the window adds to the readouts of the picture (UI thread).
    struct ReadoutContext {
        bool shown = true;
        bool running = false;
        double rate = 1.0;
        // The pace the run really reaches (0: not measured yet).
        double reachedRate = 0.0;
        std::string notice;
        // Sound has no pictures: the time of the position instead.
        bool soundTime = false;
        uint32_t soundTimeMs = 0;
        // In full screen, where the slider is hidden: the marks over a strip of their own.
        bool markStrip = false;
        SliderMarks marks;
        uint32_t positionMs = 0;
        // Lines the window tells in place of the picture's own (a compare pane's, of the
        // shared clock).
        std::optional<std::vector<std::string>> lines;
        // The recorder's clock against references: the readout then gives both times.
        std::vector<ClockOffsetEntry> clockOffsets{};
    };
    void SetReadoutContext(const ReadoutContext& context);
    // The lines drawn over the picture now.
    std::vector<std::string> ReadoutText() const;
    // The facts and recorded time of the picture the readouts describe; false when none.
    bool ShownPicture(PictureFacts& facts, uint32_t& timeMs) const;
    // The key panel over the picture; empty rows hide it.
    void SetKeyPanel(std::vector<std::pair<QString, QString>> rows, QString footer);
    bool KeyPanelShown() const { return !keyRows.empty(); }
    const std::vector<std::pair<QString, QString>>& KeyPanelRows() const { return keyRows; }
    const QString& KeyPanelFooter() const { return keyFooter; }

    // Zoom at a point of this widget, or at the middle of the picture; false when the level
    // is already at its end. Pan follows a drag by delta pixels of this widget.
    bool ZoomAt(int steps, const QPoint& at);
    bool ZoomAtCentre(int steps);
    void ResetZoom();
    void PanBy(const QPoint& delta);
    const ZoomView& Zoom() const { return zoom; }
    // From 2x up pixels are drawn as blocks unless smooth drawing is chosen.
    void SetSmoothZoom(bool smooth);
    bool SmoothZoom() const { return smoothZoom; }
    void SetAdjustment(const DisplayAdjustment& adjustment);
    const DisplayAdjustment& Adjustment() const { return adjustment; }

    // The last bitmap drawn, rows from the top, or a null image when the area is clear.
    QImage Picture() const;
    QSize DestinationSize() const;
    int DrawCount() const { return drawCount; }
    // The recorded time of the picture the readouts describe now (the one drawn last), or
    // -1: the renderer draws a picture some time after the ring holds it.
    int32_t DescribedTimeMs() const;

  protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    static QEvent::Type RepaintEventType();
    void RequestRepaint();
    // Called with mutex held by Draw and Clear.
    void TakeDescription();
    ReadoutState CurrentReadout() const;
    // The part bounds of the picture through the adjustment table, made once per picture,
    // table and part. Called with mutex held.
    const QImage& AdjustedPart(const QRect& bounds);
    // The area the picture is drawn into.
    QRect PictureArea() const;

    mutable std::mutex mutex;  // guards picture, showing, destination and the facts
    // RGB32, rows from the top: widened once per picture on the drawing thread, so that a
    // paint converts nothing.
    QImage picture;
    bool showing = false;
    QSize destination;
    // The facts of the next Draw or Clear, and of the picture shown (none after a Clear
    // that no picture described).
    bool described = false;
    PictureFacts describedFacts;
    int32_t describedTimeMs = 0;
    bool hasFacts = false;
    PictureFacts shownFacts;
    int32_t shownTimeMs = 0;
    // Counts the pictures drawn, so that the adjusted copy is made once per picture.
    uint64_t pictureSerial = 0;

    // UI thread only.
    ReadoutContext readout;
    std::vector<std::pair<QString, QString>> keyRows;
    QString keyFooter;
    ZoomView zoom;
    bool smoothZoom = false;
    DisplayAdjustment adjustment;
    AdjustmentTable adjustmentTable = MakeAdjustmentTable({});
    // A part of the picture through the table, and the picture, part and table it was
    // made from. Made on the UI thread with mutex held.
    QImage adjustedPicture;
    uint64_t adjustedSerial = 0;
    QRect adjustedBounds;
    bool adjustedValid = false;
    std::atomic<bool> repaintQueued{false};
    std::atomic<int> drawCount{0};
};

}  // namespace qv
