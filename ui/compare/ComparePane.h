// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>
#include <QWidget>
#include <atomic>
#include <memory>
#include <string>

#include "engine/PlayerHost.h"
#include "platform/Event.h"
#include "platform/Lock.h"
#include "presentation/FrameRing.h"
#include "presentation/RendererHost.h"
#include "review/ComparePaneDecoder.h"
#include "ui/widgets/PictureWidget.h"

class QLabel;
class QLineEdit;
class QSpinBox;

namespace qv {

class FrameRenderer;
class SecurityCodeEntry;

// The field of an offset in ms of a compare (a pane's, the sound track's): the wheel turns
// it by 10 ms; it takes the keys only once clicked.
QSpinBox* NewOffsetField(QWidget* parent);

// One recording of a compare: its name over the picture, its readouts on the picture's
// band, offset field and security code, with its own frame ring, renderer and decoder thread.
class ComparePane : public QWidget, public PlayerHost, public RendererHost {
    Q_OBJECT

  public:
    ComparePane(const std::string& path, QSize pictureSize, QWidget* parent);
    ~ComparePane() override;

    // False with the reason when the recording cannot take part.
    bool Open(PictureTimeline& timeline, std::string& reason);

    // PlayerHost and RendererHost.
    FrameRing& Ring() override { return ring; }
    platform::Event& AudioReadyEvent() override { return audioReadyEvent; }
    void SetRewindPending() override {}
    void SetTotalTime(uint32_t) override {}
    void Notify(EngineEvent, uint32_t) override {}
    // The renderer draws at the pane's own size: the size mode without a fixed size.
    int32_t SizeMode() const override { return 2; }
    int32_t ScreenWidth() const override { return pictureWidth; }
    int32_t ScreenHeight() const override { return pictureHeight; }
    PictureSurface* PictureControl() override;

    const std::string& Path() const { return path; }
    // The pane's applied security code.
    const SecurityCode& Code() const;
    ComparePaneDecoder& Decoder() { return *decoder; }
    PictureWidget* Picture() const { return picture; }
    QSize PictureSize() const { return {pictureWidth, pictureHeight}; }
    // The window fits its panes to the screen before it shows a picture: pictures are drawn
    // at this size from then on.
    void SetPictureSize(QSize size);
    QSpinBox* OffsetField() const { return offsetField; }
    // The readouts over the picture, hidden when not shown.
    void SetReadout(const QStringList& lines, bool shown);
    // The lines over the picture now, one a line.
    QString ReadoutText() const;
    void SetSelected(bool selected);

  Q_SIGNALS:
    void OffsetChanged(int offsetMs);
    void Clicked();

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

  private:
    void ApplyCode();

    const std::string path;
    // Set on the UI thread, read by the renderer's thread for every picture.
    std::atomic<int32_t> pictureWidth;
    std::atomic<int32_t> pictureHeight;
    // Shared with the decoder and the renderer; made before and gone after both.
    platform::Event audioReadyEvent{platform::Event::Mode::Manual, false};
    FrameRing ring;

    QLabel* nameLabel = nullptr;
    PictureWidget* picture = nullptr;
    PictureWidget::ReadoutContext readout;
    QSpinBox* offsetField = nullptr;
    QLineEdit* codeBox = nullptr;
    std::unique_ptr<SecurityCodeEntry> codeEntry;
    std::unique_ptr<FrameRenderer> renderer;
    // Declared last: its thread is joined before anything it uses goes away.
    std::unique_ptr<ComparePaneDecoder> decoder;
};

}  // namespace qv
