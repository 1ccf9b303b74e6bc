// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qv {

// A rectangle in picture coordinates where the picture spans 0..1 in both directions, so
// that it holds whatever the picture's pixel size and the area it is drawn into.
struct ViewRect {
    double x = 0.0;
    double y = 0.0;
    double width = 1.0;
    double height = 1.0;
};

// The part of the picture shown: 1x to 16x in steps of the square root of two, never
// leaving the picture. Points of the drawing area are given as fractions of it (0..1).
class ZoomView {
  public:
    static constexpr int kMaxLevel = 8;  // 2^(8/2) = 16x

    int Level() const { return level; }
    // 2^(level/2).
    double Factor() const;
    bool Zoomed() const { return level > 0; }
    // From 2x up a picture pixel covers at least two by two pixels of the area.
    bool DrawsBlocks() const { return level >= 2; }
    const ViewRect& View() const { return view; }

    // Changes the level by steps (negative: out), keeping the picture point under the area
    // point (ax, ay) where it is, as far as the picture's edges allow. Returns whether the
    // level changed.
    bool ZoomAt(int steps, double ax, double ay);
    bool ZoomAtCentre(int steps) { return ZoomAt(steps, 0.5, 0.5); }
    // Moves the picture with the pointer: a drag of (dx, dy) area fractions.
    void PanBy(double dx, double dy);
    // The whole picture.
    void Reset();

  private:
    void Limit();

    int level = 0;
    ViewRect view;
};

}  // namespace qv
