/*
 * Maps a timeline command code to its name through a fixed table; codes 14 and above give nullptr.
 */
#include "timeline/timeline.h"

const char* TimelineCodeName(uint8_t code) {
    static const char* const names[] = {".......", "SetScn", "SetCam",  "SldCam",  "SldMat", "SldScn", "SldObj",
                                        "SetSpd",  "StopObj", "StopMat", "CamITp", "MatITp", "CamCap", "PAnim"};
    return code < 14 ? names[code] : nullptr;
}
