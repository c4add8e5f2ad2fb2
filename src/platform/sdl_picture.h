#pragma once
// The framebuffer in a window's own surface, letterboxed. Each update sends
// the window only the pixels that changed, so a frame of the lap animation
// costs what its read-outs and road cover, not the whole window. The visual
// bell is drawn here too, outside the framebuffer: the letterbox borders, or
// where the picture fills the window, a frame of its outermost 2 pixels.

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/framebuffer.h"
#include "platform/letterbox.h"

namespace dos::sdl {

class WindowPicture {
public:
    // Brings the window to show `frame`, with the bell on or off. True when
    // picture pixels were sent.
    bool update(SDL_Window* window, const Framebuffer& frame, bool bell);
    // Everything is drawn and sent again on the next update (the window was
    // uncovered, or its surface may have been replaced).
    void invalidate() { whole_ = true; }
    // The picture's place in the window's pixels.
    const Rect& box() const { return box_; }

    static constexpr std::uint32_t BELL_RGB = 0xAAAAAA;
    static constexpr int BELL_FRAME = 2;  // pixels

private:
    void adopt(SDL_Surface* surface);
    void paint_picture(const Framebuffer& frame, const Rect& area);
    void fill(const Rect& area, std::uint32_t pixel);
    // The bell's strips: the borders, or the frame over the picture.
    std::vector<Rect> bell_strips() const;
    bool frame_bell() const;

    SDL_Surface* surface_ = nullptr;
    int w_ = 0, h_ = 0;
    Rect box_;
    std::vector<int> column_, row_;    // the picture pixel each output pixel of the box shows
    std::uint32_t colour_[16] = {};    // the palette in the surface's pixels
    std::uint32_t black_ = 0, bell_pixel_ = 0;
    std::vector<std::uint32_t> scratch_;  // for surfaces of other than 32 bits a pixel

    Framebuffer shown_{};  // what the surface holds
    bool whole_ = true;
    bool bell_drawn_ = false;
    std::vector<Rect> changed_;
    std::vector<SDL_Rect> sent_;
};

}  // namespace dos::sdl
