#pragma once
// The textual stack trace of the calling code, one frame a line ("  at function (module+0x1234)").
#include <string>

// Frames of the capture itself and of the logging facade (functions named Trace::...) are left out.
std::string CaptureStackTrace(int maxFrames = 48);
