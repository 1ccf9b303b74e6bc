#pragma once

#include <QEvent>
#include <QImage>
#include <QString>
#include <QWidget>
#include <atomic>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "presentation/RendererHost.h"
#include "ui/Readout.h"

namespace qv {

// Control 202: a black rectangle that shows the renderer's newest bitmap scaled to the
// destination size (smooth filtering). Draw and Clear may come from the renderer's thread;
// the widget keeps a copy and repaints on the UI thread, with at most one repaint queued.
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
        std::string notice;
        // Sound has no pictures: the time of the position instead.
        bool soundTime = false;
        uint32_t soundTimeMs = 0;
    };
    void SetReadoutContext(const ReadoutContext& context);
    // The lines drawn over the picture now.
    std::vector<std::string> ReadoutText() const;
    // The key panel over the picture; empty rows hide it.
    void SetKeyPanel(std::vector<std::pair<QString, QString>> rows, QString footer);
    bool KeyPanelShown() const { return !keyRows.empty(); }

    // The last bitmap drawn, rows from the top, or a null image when the area is clear.
    QImage Picture() const;
    QSize DestinationSize() const;
    int DrawCount() const { return drawCount; }

  protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    static QEvent::Type RepaintEventType();
    void RequestRepaint();
    // Called with mutex held by Draw and Clear.
    void TakeDescription();
    ReadoutState CurrentReadout() const;

    mutable std::mutex mutex;  // guards picture, showing, destination and the facts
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

    // UI thread only.
    ReadoutContext readout;
    std::vector<std::pair<QString, QString>> keyRows;
    QString keyFooter;
    std::atomic<bool> repaintQueued{false};
    std::atomic<int> drawCount{0};
};

}  // namespace qv
