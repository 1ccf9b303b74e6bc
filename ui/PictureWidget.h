#pragma once

#include <QEvent>
#include <QImage>
#include <QWidget>
#include <atomic>
#include <mutex>

#include "presentation/RendererHost.h"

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

    mutable std::mutex mutex;  // guards picture, showing and destination
    QImage picture;
    bool showing = false;
    QSize destination;
    std::atomic<bool> repaintQueued{false};
    std::atomic<int> drawCount{0};
};

}  // namespace qv
