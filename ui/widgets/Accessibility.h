// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qv {

class DialogControls;

// Accessible names and descriptions of the buttons, the slider, the list and the code box
// (the texts of their labels, and what each does), and a Tab order that follows the
// layout: slider, history list, code box, apply button.
void DescribeForAccessibility(DialogControls& controls);

}  // namespace qv
