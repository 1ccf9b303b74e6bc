#pragma once

#include <QSlider>
#include <cstdint>
#include <optional>
#include <vector>

namespace qv {

// The position slider with the recording's marks drawn over its groove: the In to Out
// range as a band (stronger while it loops), In and Out as brackets, bookmarks as ticks.
class MarkedSlider : public QSlider {
    Q_OBJECT

  public:
    struct Marks {
        uint32_t durationMs = 0;  // the slider's whole length
        std::optional<uint32_t> inMs;
        std::optional<uint32_t> outMs;
        std::vector<uint32_t> bookmarkMs;
        bool looping = false;
    };

    explicit MarkedSlider(QWidget* parent);

    void SetMarks(Marks marks);
    const Marks& ShownMarks() const { return marks; }
    // Where the handle's middle stands for ms, in this widget's pixels.
    int PositionOf(uint32_t ms) const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    Marks marks;
};

}  // namespace qv
