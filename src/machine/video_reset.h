// Power-on state of the video memory (used by boot).
#pragma once

namespace machine {
void video_reset();
}
