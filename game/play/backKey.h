#pragma once
// The phone's back key (Escape on a keyboard) goes back one screen wherever the player is; a
// screen asks `pressed()` once a frame and undoes its top-most step: an alert box over it goes
// first (`closeAlert`), then the screen's own dialog, then the screen itself.
namespace cf::backKey {

bool pressed();     // let go this frame
bool closeAlert();  // true when an alert box was open and is now closed

}  // namespace cf::backKey
