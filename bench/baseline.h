// The yardstick every benchmark is read against: one plain copy of a whole
// 800 by 550 frame at 4 bytes a pixel. Registered as "BM_FrameCopy".
#pragma once
