// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace qv {

// Resource, control and command ids of the main dialog, and the window-message values the
// dialog routes.
namespace ids {

constexpr int kMainDialog = 101;
constexpr int kMenu = 201;
constexpr int kIcon = 210;

// Controls of dialog 101.
constexpr int kPictureFrame = 201;
constexpr int kPicture = 202;
constexpr int kTransportBox = 203;
constexpr int kSlider = 204;
constexpr int kStillButton = 205;
constexpr int kGoToStartButton = 206;
constexpr int kStepBackButton = 207;
constexpr int kStopButton = 208;
constexpr int kHistoryHeading = 209;
constexpr int kPlayButton = 210;
constexpr int kPauseButton = 211;
constexpr int kStepForwardButton = 212;
constexpr int kFastForwardButton = 213;
constexpr int kHistoryList = 214;
constexpr int kTimeBox = 215;
constexpr int kCurrentTimeLabel = 216;
constexpr int kTotalTimeLabel = 217;
constexpr int kCurrentTime = 218;
constexpr int kTotalTime = 219;
constexpr int kCodeLabel = 220;
constexpr int kCodeEdit = 221;
constexpr int kApplyCodeButton = 222;
// The activity strip under the slider.
constexpr int kActivityStrip = 240;

// Bitmaps of the transport buttons.
constexpr int kPlayBitmap = 202;
constexpr int kGoToStartBitmap = 203;
constexpr int kStepBackBitmap = 204;
constexpr int kStopBitmap = 205;
constexpr int kPauseBitmap = 206;
constexpr int kStillBitmap = 207;
constexpr int kFastForwardBitmap = 208;
constexpr int kStepForwardBitmap = 209;

// Dialog commands.
constexpr int kOk = 1;
constexpr int kCancel = 2;

// Commands of menu 201.
constexpr int kMenuCancel = 32768;
constexpr int kRemoveEntry = 32769;
constexpr int kRemoveAllEntries = 32770;
constexpr int kDeleteFile = 32771;
constexpr int kSizeL = 32772;
constexpr int kSizeM = 32773;
constexpr int kAddFile = 32774;
constexpr int kRegisterAssociation = 32775;
constexpr int kMenuPlay = 32776;
constexpr int kMenuStop = 32777;
constexpr int kMenuPause = 32778;
constexpr int kMenuFastForward = 32779;
constexpr int kMenuStepBack = 32780;
constexpr int kMenuStepForward = 32781;
constexpr int kMenuRestoreSize = 32782;
constexpr int kMenuGoToStart = 32783;
constexpr int kFullScreen = 32784;
// Added to the window menu: the readouts over the picture on or off, and the go-to box.
constexpr int kReadouts = 32785;
constexpr int kGoTo = 32786;
constexpr int kSmoothZoom = 32787;
// Opens the compare window over recordings the user chooses.
constexpr int kCompare = 32788;
constexpr int kBookmarkList = 32810;
constexpr int kExportBookmarks = 32811;
constexpr int kImportBookmarks = 32812;
// The export of the marked range and the verify of the recording.
constexpr int kExportRange = 32795;
constexpr int kVerifyRecording = 32796;
// The box of the activity threshold.
constexpr int kActivitySettings = 32797;

// Notification codes (high word of a command's wParam).
constexpr int kClicked = 0;
constexpr int kListSelectionChanged = 1;  // LBN_SELCHANGE
constexpr int kEditChanged = 0x0300;      // EN_CHANGE

// Slider scroll codes (low word of a horizontal-scroll wParam).
constexpr int kThumbPosition = 4;  // thumb released
constexpr int kThumbTrack = 5;     // thumb dragged

// Window messages routed besides the private UM_* messages.
constexpr uint32_t kNullMessage = 0x0000;     // WM_NULL
constexpr uint32_t kCommandMessage = 0x0111;  // WM_COMMAND
// The dialog's own: a recording's timeline is built (wParam: its generation).
constexpr uint32_t kTimelineBuiltMessage = 0x8001;  // WM_APP + 1
// The activity work left something new (wParam: its generation).
constexpr uint32_t kActivityReadyMessage = 0x8010;

}  // namespace ids
}  // namespace qv
