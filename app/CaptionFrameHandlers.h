// One video frame's caption work for each conversion mode, the card set-up
// and the output frame rate.
#pragma once

int InitCaptionHardware();
int WaitForCaptionFrame();
int GetCaptionFrameRate();
int DoCaptionWaitFrame();
int DoCaption608to708Frame();
int DoCaptionCrossDownFrame();
int DoCaptionCrossUpFrame();
