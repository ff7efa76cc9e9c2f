// The window backend: the screen in a resizable window shown as a 4:3 picture, keys as
// the console's bytes, relative mouse motion as mickeys, and the speaker as a square
// wave. An input script, if given, is played into the window as in the headless mode.
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "platform/script_player.h"

namespace machine {
namespace {

// PC scan codes of the letters, for the Alt combinations.
int alt_scan_code(SDL_Keycode key) {
    static const int codes[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                  49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
    if (key >= SDLK_a && key <= SDLK_z) return codes[key - SDLK_a];
    return 0;
}

// The extended scan code of a navigation or function key, 0 for other keys.
int extended_scan_code(SDL_Keycode key, bool ctrl) {
    switch (key) {
    case SDLK_UP:
        return 72;
    case SDLK_DOWN:
        return 80;
    case SDLK_LEFT:
        return 75;
    case SDLK_RIGHT:
        return 77;
    case SDLK_HOME:
        return ctrl ? 119 : 71;
    case SDLK_END:
        return ctrl ? 117 : 79;
    case SDLK_PAGEUP:
        return ctrl ? 132 : 73;
    case SDLK_PAGEDOWN:
        return ctrl ? 118 : 81;
    case SDLK_INSERT:
        return 82;
    case SDLK_DELETE:
        return 83;
    case SDLK_F11:
        return 133;
    case SDLK_F12:
        return 134;
    default:
        break;
    }
    if (key >= SDLK_F1 && key <= SDLK_F10) return 59 + static_cast<int>(key - SDLK_F1);
    return 0;
}

class Sdl_backend : public Backend {
    static constexpr long IDLE_WAIT = 2000;

  public:
    explicit Sdl_backend(const Settings& settings) : idle_limit_(settings.script_idle) {
        if (!settings.script.empty()) {
            std::string path = settings.script;
            if (path[0] != '/') path = settings.start_dir + "/" + path;
            script_.load(path);
            playing_ = true;
        }
    }

    bool open() {
        if (!start_video()) return false;
        window_ = SDL_CreateWindow("gifcht", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280,
                                   960, SDL_WINDOW_RESIZABLE);
        if (window_ == nullptr) return false;
        renderer_ = SDL_CreateRenderer(window_, -1, 0);
        if (renderer_ == nullptr)
            renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (renderer_ == nullptr) return false;
        SDL_StartTextInput();
        return true;
    }

    ~Sdl_backend() override { shutdown(); }

    bool shows_screen() const override { return true; }

    // Events are pumped every 256 polls while the program is busy; once it has been idle
    // for a while, each poll waits a millisecond for the next event.
    long wake_when_idle() const override {
        if (playing_ && script_.next_at_once()) return 0;
        return playing_ ? std::min(idle_limit_, IDLE_WAIT) : IDLE_WAIT;
    }
    long wake_every() const override { return 256; }

    // While the program is busy the window's events are fetched at most every few
    // milliseconds: fetching them asks the display server each time.
    void poll(long idle_polls) override {
        if (playing_ && script_.on_poll(idle_polls, idle_limit_)) return;
        if (idle_polls > IDLE_WAIT) {
            // Long idle (no script to play): wait longer, so that the waiting program
            // takes next to no processor time.
            SDL_Event e;
            const int wait_ms = !playing_ && idle_polls > IDLE_WAIT + 200 ? 10 : 1;
            if (SDL_WaitEventTimeout(&e, wait_ms)) handle(e);
        } else {
            auto now = std::chrono::steady_clock::now();
            if (now - last_pump_ < std::chrono::milliseconds(4)) return;
            last_pump_ = now;
        }
        pump();
    }

    void wait_for_input() override {
        if (playing_ && script_.deliver_next()) return;
        // An event ends the wait at once; without a script there is nothing else to do.
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, playing_ ? 20 : 100)) handle(e);
        pump();
    }

    // The page is first enlarged by whole numbers across and down (each pixel repeated,
    // as large as fits the 4:3 picture), and that is filtered smoothly to the picture's
    // size: every one-pixel stroke stays visible and all strokes stay equally thick.
    void present(const ScreenFrame& frame) override {
        if (renderer_ == nullptr) return;
        const SDL_Rect dest = picture_rect();
        const int kx = std::max(1, dest.w / std::max(1, frame.width));
        const int ky = std::max(1, dest.h / std::max(1, frame.height));
        const int tw = frame.width * kx, th = frame.height * ky;
        if (texture_ == nullptr || tex_w_ != tw || tex_h_ != th) {
            if (texture_ != nullptr) SDL_DestroyTexture(texture_);
            texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB24,
                                         SDL_TEXTUREACCESS_STREAMING, tw, th);
            if (texture_ == nullptr) return;
            SDL_SetTextureScaleMode(texture_, SDL_ScaleModeLinear);
            tex_w_ = tw;
            tex_h_ = th;
        }
        rgb_.resize(static_cast<size_t>(frame.width) * frame.height * 3);
        screen_rgb(frame, rgb_.data());
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) return;
        auto* out = static_cast<uint8_t*>(pixels);
        for (int y = 0; y < frame.height; ++y) {
            const uint8_t* in = rgb_.data() + static_cast<size_t>(y) * frame.width * 3;
            uint8_t* first = out + static_cast<size_t>(y) * ky * pitch;
            uint8_t* o = first;
            for (int x = 0; x < frame.width; ++x, in += 3)
                for (int k = 0; k < kx; ++k, o += 3) {
                    o[0] = in[0];
                    o[1] = in[1];
                    o[2] = in[2];
                }
            for (int k = 1; k < ky; ++k)
                std::memcpy(first + static_cast<size_t>(k) * pitch, first,
                            static_cast<size_t>(tw) * 3);
        }
        SDL_UnlockTexture(texture_);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, texture_, nullptr, &dest);
        SDL_RenderPresent(renderer_);
    }

    int refresh_hz() const override {
        SDL_DisplayMode mode;
        if (window_ != nullptr && SDL_GetWindowDisplayMode(window_, &mode) == 0 &&
            mode.refresh_rate > 0)
            return mode.refresh_rate;
        return 60;
    }

    void tone(int hz) override {
        if (!audio_tried_) open_audio();
        tone_hz_ = hz;
        if (audio_ != 0) SDL_PauseAudioDevice(audio_, hz > 0 ? 0 : 1);
    }

    void sleep_ms(int ms) override {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            pump();
            SDL_Delay(1);
        }
    }

    void shutdown() override {
        if (audio_ != 0) SDL_CloseAudioDevice(audio_);
        audio_ = 0;
        if (texture_ != nullptr) SDL_DestroyTexture(texture_);
        texture_ = nullptr;
        if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
        if (window_ != nullptr) SDL_DestroyWindow(window_);
        window_ = nullptr;
        SDL_Quit();
    }

  private:
    // SDL's video started on a driver that shows a window someone can see. SDL falls back
    // on its offscreen and dummy drivers when no display answers, and the window would
    // then never be seen; those count only when SDL_VIDEODRIVER names them. Wayland is
    // not tried without a runtime directory: there is no compositor to reach, and its
    // client library would say so on stderr.
    static bool start_video() {
        const char* asked = SDL_getenv("SDL_VIDEODRIVER");
        if (asked != nullptr && asked[0] != '\0') return SDL_Init(SDL_INIT_VIDEO) == 0;
        const char* runtime_dir = SDL_getenv("XDG_RUNTIME_DIR");
        for (int k = 0; k < SDL_GetNumVideoDrivers(); ++k) {
            const std::string driver = SDL_GetVideoDriver(k);
            if (driver == "offscreen" || driver == "dummy" || driver == "evdev") continue;
            if (driver == "wayland" && (runtime_dir == nullptr || runtime_dir[0] == '\0')) continue;
            SDL_SetHint(SDL_HINT_VIDEODRIVER, driver.c_str());
            if (SDL_Init(SDL_INIT_VIDEO) == 0) return true;
            SDL_Quit();
        }
        return false;
    }

    // The largest 4:3 rectangle that fits the window, centred.
    SDL_Rect picture_rect() const {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        int pw = w, ph = w * 3 / 4;
        if (ph > h) {
            ph = h;
            pw = h * 4 / 3;
        }
        return SDL_Rect{(w - pw) / 2, (h - ph) / 2, pw, ph};
    }

    void pump() {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            handle(e);
    }

    void handle(const SDL_Event& e) {
        switch (e.type) {
        case SDL_QUIT:
            request_exit();
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                screen_changed = true;
            break;
        case SDL_KEYDOWN:
            key_down(e.key.keysym);
            break;
        case SDL_TEXTINPUT:
            text_input(e.text.text);
            break;
        case SDL_MOUSEMOTION:
            motion(e.motion.xrel, e.motion.yrel);
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT) mouse_press(0);
            if (e.button.button == SDL_BUTTON_RIGHT) mouse_press(1);
            if (!SDL_GetRelativeMouseMode()) SDL_SetRelativeMouseMode(SDL_TRUE);
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT) mouse_release(0);
            if (e.button.button == SDL_BUTTON_RIGHT) mouse_release(1);
            break;
        default:
            break;
        }
        note_activity();
    }

    void key_down(const SDL_Keysym& k) {
        bool ctrl = (k.mod & KMOD_CTRL) != 0, alt = (k.mod & KMOD_ALT) != 0;
        if (int scan = extended_scan_code(k.sym, ctrl)) {
            push_extended(static_cast<uint8_t>(scan));
        } else if (alt && alt_scan_code(k.sym)) {
            push_extended(static_cast<uint8_t>(alt_scan_code(k.sym)));
        } else if (ctrl && k.sym >= SDLK_a && k.sym <= SDLK_z) {
            push_key(static_cast<uint8_t>(k.sym - SDLK_a + 1));
        } else {
            switch (k.sym) {
            case SDLK_RETURN:
            case SDLK_KP_ENTER:
                push_key(13);
                break;
            case SDLK_ESCAPE:
                push_key(27);
                break;
            case SDLK_BACKSPACE:
                push_key(8);
                break;
            case SDLK_TAB:
                push_key(9);
                break;
            default:
                break;
            }
        }
        // Ctrl and Alt combinations must not also arrive as typed text.
        suppress_text_ = ctrl || alt;
    }

    void text_input(const char* text) {
        if (suppress_text_) return;
        for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
            if (*p >= 32 && *p < 127) push_key(*p);
    }

    // Window motion becomes mickeys at about one mickey per screen pixel.
    void motion(int xrel, int yrel) {
        SDL_Rect r = picture_rect();
        if (r.w <= 0 || r.h <= 0) return;
        const ScreenFrame frame = current_screen();
        frac_x_ += xrel * 640.0 / r.w;
        frac_y_ += yrel * static_cast<double>(frame.height) / r.h;
        int dx = static_cast<int>(frac_x_), dy = static_cast<int>(frac_y_);
        frac_x_ -= dx;
        frac_y_ -= dy;
        if (dx != 0 || dy != 0) mouse_move(dx, dy);
    }

    void open_audio() {
        audio_tried_ = true;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
        SDL_AudioSpec want{}, have{};
        want.freq = 44100;
        want.format = AUDIO_S16SYS;
        want.channels = 1;
        want.samples = 512;
        want.callback = &Sdl_backend::fill_audio;
        want.userdata = this;
        audio_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        rate_ = have.freq > 0 ? have.freq : 44100;
    }

    static void fill_audio(void* self, Uint8* stream, int len) {
        auto* me = static_cast<Sdl_backend*>(self);
        auto* out = reinterpret_cast<Sint16*>(stream);
        int n = len / 2;
        int hz = me->tone_hz_;
        for (int i = 0; i < n; ++i) {
            if (hz <= 0) {
                out[i] = 0;
                continue;
            }
            me->phase_ += static_cast<double>(hz) / me->rate_;
            if (me->phase_ >= 1.0) me->phase_ -= 1.0;
            out[i] = me->phase_ < 0.5 ? 3000 : -3000;
        }
    }

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int tex_w_ = 0, tex_h_ = 0;
    std::vector<uint8_t> rgb_;
    std::chrono::steady_clock::time_point last_pump_;
    Script_player script_;
    bool playing_ = false;
    long idle_limit_;
    bool suppress_text_ = false;
    double frac_x_ = 0, frac_y_ = 0;
    bool audio_tried_ = false;
    SDL_AudioDeviceID audio_ = 0;
    std::atomic<int> tone_hz_{0};
    int rate_ = 44100;
    double phase_ = 0;
};

} // namespace

std::unique_ptr<Backend> make_sdl_backend(const Settings& settings) {
    auto b = std::make_unique<Sdl_backend>(settings);
    if (!b->open()) return nullptr;
    return b;
}

} // namespace machine
