// The memory GDI on its own, under a backend of the test's: what neither the
// SDL nor the browser backend can show through a window (a clip against the
// picture's edges, rows with padding, who owns a bitmap's pixels, the queue
// of a window that is gone).
#include "platform/memory/memory_gdi.h"
#include "platform/dib.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

// ---- The test's backend: windows are flags, bitmaps plain vectors ----

struct Win32Window {
    bool alive = true;
    WNDPROC proc = nullptr;
};

namespace {

int rowPadding = 0;  // extra pixels a row in the next bitmaps
std::weak_ptr<void> lastStorage;
std::vector<UINT> seen;

LRESULT record(HWND, UINT message, WPARAM, LPARAM) {
    seen.push_back(message);
    return 7;
}

}  // namespace

bool windowAlive(HWND hwnd) { return hwnd && hwnd->alive; }
WNDPROC windowProc(HWND hwnd) { return windowAlive(hwnd) ? hwnd->proc : nullptr; }
DWORD messageTime() { return 1234; }

HBITMAP CreateCompatibleBitmap(HDC, int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    const int stride = width + rowPadding;
    auto pixels = std::make_shared<std::vector<std::uint32_t>>(static_cast<std::size_t>(stride) * height, 0xFF000000u);
    lastStorage = pixels;
    return newBitmap(pixels, pixels->data(), width, height, stride);
}

BOOL DestroyWindow(HWND hwnd) {
    if (!windowAlive(hwnd)) return FALSE;
    hwnd->alive = false;
    dropMessages(hwnd);
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
    if (!windowAlive(hwnd) || !rect) return FALSE;
    *rect = RECT{0, 0, 800, 550};
    return TRUE;
}

// Beside PixelRect, where the comparison and gtest's printer look for them.
static bool operator==(const PixelRect& a, const PixelRect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}
static void PrintTo(const PixelRect& r, std::ostream* os) {
    *os << "{" << r.x << "," << r.y << " " << r.w << "x" << r.h << "}";
}

namespace {

struct ClipCase {
    const char* what;
    std::vector<RECT> clip;  // empty: no clip selected
    PixelRect area;
    std::vector<PixelRect> parts;
};

void PrintTo(const ClipCase& c, std::ostream* os) { *os << c.what; }

class ClipParts : public ::testing::TestWithParam<ClipCase> {};

// Every drawing call of both backends is cut to these parts, in a 40 by 30
// picture: inside the picture and the clip, never beyond either.
TEST_P(ClipParts, AreInsideThePictureAndTheClip) {
    const ClipCase& c = GetParam();
    HDC dc = CreateCompatibleDC(nullptr);
    if (!c.clip.empty()) {
        HRGN region = CreateRectRgn(0, 0, 0, 0);
        for (const RECT& r : c.clip) {
            HRGN one = CreateRectRgn(r.left, r.top, r.right, r.bottom);
            CombineRgn(region, region, one, RGN_OR);
            DeleteObject(one);
        }
        SelectClipRgn(dc, region);
        DeleteObject(region);
    }
    EXPECT_EQ(clipParts(dc, c.area, 40, 30), c.parts) << c.what;
    DeleteDC(dc);
}

INSTANTIATE_TEST_SUITE_P(
    MemoryGdi, ClipParts,
    ::testing::Values(
        ClipCase{"no clip: the area", {}, {5, 6, 10, 4}, {{5, 6, 10, 4}}},
        ClipCase{"no clip: cut to the picture", {}, {-5, -2, 50, 40}, {{0, 0, 40, 30}}},
        ClipCase{"an empty area draws nothing", {}, {5, 5, 0, 3}, {}},
        ClipCase{"an area beside the picture", {}, {40, 0, 5, 5}, {}},
        ClipCase{"clip beyond the picture stops at its edge", {{30, 20, 60, 60}}, {0, 0, 40, 30}, {{30, 20, 10, 10}}},
        ClipCase{"each clip rectangle in turn, overlaps kept",
                 {{0, 0, 10, 10}, {5, 5, 20, 8}},
                 {2, 2, 30, 30},
                 {{2, 2, 8, 8}, {5, 5, 15, 3}}},
        ClipCase{"a clip rectangle outside the area adds nothing", {{0, 0, 4, 4}, {30, 0, 35, 5}}, {10, 0, 10, 10}, {}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(MemoryGdi, EmptyAndNonRegionsCombineAsWindowsSays) {
    HRGN a = CreateRectRgn(0, 0, 0, 0), b = CreateRectRgn(4, 4, 2, 8);  // both empty
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    EXPECT_EQ(CombineRgn(a, a, b, RGN_OR), NULLREGION);
    EXPECT_EQ(CombineRgn(a, a, brush, RGN_OR), ERROR) << "a brush is no region";
    HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_EQ(SelectClipRgn(dc, brush), ERROR);
    EXPECT_EQ(SelectClipRgn(dc, a), NULLREGION);
    EXPECT_TRUE(clipParts(dc, PixelRect{0, 0, 10, 10}, 40, 30).empty()) << "an empty clip lets nothing through";
    EXPECT_EQ(SelectClipRgn(nullptr, a), ERROR);
    DeleteDC(dc);
    for (HGDIOBJ o : {a, b, brush}) DeleteObject(o);
}

// The pixels belong to the bitmap: a selected one stays, and deleting it
// lets its storage go, whatever made it.
TEST(MemoryGdi, BitmapPixelsLiveUntilTheLastSelectionIsGoneAndItIsDeleted) {
    HBITMAP b = CreateCompatibleBitmap(nullptr, 4, 3);
    ASSERT_NE(b, nullptr);
    const std::weak_ptr<void> storage = lastStorage;
    HDC one = CreateCompatibleDC(nullptr), two = CreateCompatibleDC(nullptr);
    EXPECT_EQ(SelectObject(one, b), nullptr);
    EXPECT_EQ(SelectObject(two, b), nullptr);
    EXPECT_FALSE(DeleteObject(b)) << "selected in two contexts";
    DeleteDC(one);
    EXPECT_FALSE(DeleteObject(b)) << "still selected in one";
    HBITMAP other = CreateCompatibleBitmap(nullptr, 1, 1);
    EXPECT_EQ(SelectObject(two, other), b) << "the bitmap it held comes back";
    EXPECT_FALSE(storage.expired());
    EXPECT_TRUE(DeleteObject(b));
    EXPECT_TRUE(storage.expired());
    DeleteDC(two);
    EXPECT_TRUE(DeleteObject(other));
    EXPECT_EQ(newBitmap(nullptr, nullptr, 4, 4, 4), nullptr) << "no pixels, no bitmap";
}

// A DIB's rows follow each other with no gap: a bitmap the backend made with
// padded rows cannot be one.
TEST(MemoryGdi, DibSectionRefusesPaddedRows) {
    const BITMAPINFO info = topDownInfo(5, 3);
    void* bits = reinterpret_cast<void*>(1);
    rowPadding = 3;
    EXPECT_EQ(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
    EXPECT_EQ(bits, nullptr);
    EXPECT_TRUE(lastStorage.expired()) << "the refused bitmap is not kept";
    rowPadding = 0;
    HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(dib, nullptr);
    EXPECT_EQ(bits, dib->pixels);
    EXPECT_TRUE(DeleteObject(dib));
}

// The queue keeps every window's messages in order; a window that is gone
// takes its own with it, refuses new ones and is never called again.
TEST(MemoryGdi, QueueFiltersAndForgetsAWindowThatIsGone) {
    Win32Window first{true, record}, second{true, record};
    WNDCLASSA wc{};
    wc.lpszClassName = "MemoryGdiTest";
    wc.lpfnWndProc = record;
    ASSERT_NE(RegisterClassA(&wc), 0);
    ASSERT_NE(findClass("MemoryGdiTest"), nullptr);
    EXPECT_EQ(findClass("MemoryGdiTest")->proc, record);
    EXPECT_EQ(findClass("Nobody"), nullptr);

    HDC dc = makeWindowDC(&first);
    EXPECT_EQ(GetDC(&first), dc);
    EXPECT_FALSE(DeleteDC(dc)) << "a window's own context stays with it";
    HBITMAP bitmap = CreateCompatibleBitmap(nullptr, 1, 1);
    EXPECT_EQ(SelectObject(dc, bitmap), nullptr) << "no bitmap in a window's context";
    EXPECT_TRUE(DeleteObject(bitmap));

    EXPECT_TRUE(PostMessageA(&first, WM_PAINT, 0, 0));
    EXPECT_TRUE(PostMessageA(&second, WM_KEYDOWN, VK_SPACE, 1));
    EXPECT_TRUE(PostMessageA(&first, WM_KEYDOWN, VK_UP, 1));
    PostQuitMessage(3);
    MSG m{};
    EXPECT_TRUE(peekQueued(&m, &second, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(m.wParam, WPARAM{VK_SPACE});
    EXPECT_EQ(m.time, 1234u);
    EXPECT_TRUE(peekQueued(&m, nullptr, WM_KEYDOWN, WM_KEYUP, PM_REMOVE));
    EXPECT_EQ(m.hwnd, &second) << "the first key message, whoever it is for";
    EXPECT_TRUE(messagePending(&first, WM_KEYDOWN));
    EXPECT_FALSE(messagePending(&second, WM_KEYDOWN));

    EXPECT_EQ(DefWindowProcA(&first, WM_CLOSE, 0, 0), 0);
    EXPECT_FALSE(windowAlive(&first));
    EXPECT_FALSE(messagePending(&first, WM_PAINT));
    EXPECT_FALSE(PostMessageA(&first, WM_PAINT, 0, 0));
    EXPECT_EQ(GetDC(&first), nullptr);
    EXPECT_TRUE(peekQueued(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, UINT{WM_QUIT}) << "only the quit is left";
    EXPECT_EQ(m.wParam, WPARAM{3});
    EXPECT_FALSE(peekQueued(&m, nullptr, 0, 0, PM_REMOVE));

    seen.clear();
    m = MSG{};
    m.hwnd = &first;
    m.message = WM_PAINT;
    EXPECT_EQ(DispatchMessageA(&m), 0) << "a window that is gone is not called";
    m.hwnd = &second;
    EXPECT_EQ(DispatchMessageA(&m), 7);
    EXPECT_EQ(seen, std::vector<UINT>{WM_PAINT});
}

}  // namespace
