// The history of changes to the chart.
//
// Changes are kept on two sides: done (oldest first) and undone (the next to redo first).
// A whole-chart change keeps the rows it changed as they were, in the buffer the chart was
// copied into when the change began, so that recording it costs the copy and a
// comparison: undoing swaps those rows with the grid's, and the buffer then holds the
// state to redo. When the program next waits for a key, the change is tidied: its rows
// become the exclusive-or of before and after compressed with LZ4 (applying it once more
// turns either state into the other) or, when that does not make them smaller, the
// changed rows alone. Stitches placed by hand keep each stitch's place and its symbols
// before and after. Every state of the chart the history knows has a number, so that
// "changed since saved" survives undo and redo.
#include "edit/undo.h"

#include <lz4.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "files/chart_adapter.h"
#include "files/loadsymb.h"
#include "grid/findrow.h"
#include "grid/setuppag.h"
#include "platform/graphics.h"
#include "platform/pcbios.h"
#include "shell/flags.h"
#include "shell/gauge.h"
#include "shell/view_cursor.h"

namespace {

constexpr std::size_t DEFAULT_LIMIT = std::size_t{32} << 20;
constexpr std::size_t GRID_BYTES = std::size_t{GRID_ROWS} * GRID_COLS;

// ---- what a change touches besides the stitches ----

// The chart's settings and view before and after a change, taken by the chart's one
// snapshot (its stitches left out: the rows are kept apart).
struct Settings_pair {
    Chart_snapshot before, after;
};

// ---- changes ----

struct Stitch_edit {
    uint16_t i, j;
    uint8_t before, after;
};

// What a whole-chart operation changed: rows first_row .. first_row + rows - 1 as the
// exclusive-or of before and after, compressed, and the settings when they changed.
// What the allocator takes beside each block it hands out (a header, rounding to 16), and
// the deque's share for each change it holds (its blocks of eight changes have a header
// of their own, and its table a pointer for each block): counted with the changes, so
// that the limit is the memory taken, not only the bytes asked for.
constexpr std::size_t HEAP_BLOCK = 16;
constexpr std::size_t DEQUE_SHARE = 3;

// Bytes a thread key holds beyond its own size: its names (those longer than a string
// holds in itself take blocks of their own).
std::size_t key_text_bytes(const chart::Thread_key& key) {
    std::size_t n = 0;
    for (const auto& entry : key) {
        if (!entry) continue;
        for (const std::string* text : {&entry->brand, &entry->code, &entry->name})
            if (text->capacity() > std::string().capacity()) n += text->capacity() + 1 + HEAP_BLOCK;
    }
    return n;
}

// Bytes a pair of snapshots takes.
std::size_t settings_bytes(const Chart_snapshot& before, const Chart_snapshot& after) {
    return HEAP_BLOCK + sizeof(Settings_pair) + key_text_bytes(before.chart.key) +
           key_text_bytes(after.chart.key);
}

// How a whole-chart change keeps its rows.
enum class Rows_form : uint8_t {
    whole_grid, // the grid as it was when the change began, all of it: not yet tidied
    rows,       // rows first_row .. first_row + rows - 1 of the other state, as they are
    packed,     // their exclusive-or with the state the grid is in, compressed with LZ4
};

struct Whole_change {
    int first_row = 0, rows = 0;
    Rows_form form = Rows_form::rows;
    std::unique_ptr<uint8_t[]> grid; // whole_grid
    std::vector<uint8_t> kept;       // rows or packed
    std::unique_ptr<Settings_pair> settings; // when they changed

    std::size_t bytes() const {
        return HEAP_BLOCK + sizeof(Whole_change) + (grid ? HEAP_BLOCK + GRID_BYTES : 0) +
               (kept.capacity() > 0 ? HEAP_BLOCK + kept.capacity() : 0) +
               (settings ? settings_bytes(settings->before, settings->after) : 0);
    }
};

struct Change {
    uint64_t state_before = 0, state_after = 0;
    long symbols_before = 0, symbols_after = 0;
    // Stitches placed by hand, in the order they were placed: the first one here (a key's
    // change needs no more), a stroke's others in more.
    Stitch_edit first{};
    unsigned char shown_before = 0, shown_after = 0;
    bool has_first = false;
    // Apart, so that a key's change fits in one cache line.
    std::unique_ptr<std::vector<Stitch_edit>> more;
    std::unique_ptr<Whole_change> whole;

    std::size_t more_capacity() const { return more ? more->capacity() : 0; }
    std::size_t bytes() const {
        return sizeof(Change) + DEQUE_SHARE +
               (more ? 2 * HEAP_BLOCK + sizeof(std::vector<Stitch_edit>) +
                           more->capacity() * sizeof(Stitch_edit)
                     : 0) +
               (whole ? whole->bytes() : 0);
    }
};

static_assert(sizeof(Change) <= 64, "a key's change is meant to fit in one cache line");

struct History {
    std::deque<Change> done, undone;
    std::size_t held = 0; // bytes of the changes on both sides
    std::size_t limit = DEFAULT_LIMIT;
    std::size_t peak = 0;
    uint64_t next_state = 1, state = 0, saved_state = 0;
    uint64_t serial = 0; // counts every change of the chart, recorded or not
    int depth = 0;
    bool stroke_open = false;
    // A copy of the grid: while it is valid, the grid as it is now (the stitches placed by
    // hand go into both); a change that may touch stitches begins from it, and when one
    // ends having changed rows the copy goes to the change as the grid it began with. It
    // is made again while the program waits for a key, or when a change begins without
    // one. Then the work buffers of tidying and of undoing a packed change, taken when
    // first needed and kept.
    std::unique_ptr<uint8_t[]> before_grid;
    bool mirror_valid = false;
    bool grid_taken = false; // the open change began from the copy
    std::vector<uint8_t> work, packing;
    std::size_t untidy = 0; // changes still in the whole_grid form
    Chart_snapshot before, now; // the chart's settings as the open change began and ended
    long before_symbols = 0;
    unsigned char before_shown = 0;
};
History history;

std::size_t buffer_bytes() {
    return (history.before_grid ? GRID_BYTES : 0) + history.work.capacity() +
           history.packing.capacity();
}

std::size_t total_bytes() {
    return history.held + buffer_bytes();
}

void note_peak() {
    history.peak = std::max(history.peak, total_bytes());
}

// ---- the grid, row by row, without moving this_row for anyone else ----

struct Row_keeper {
    unsigned char* kept = this_row;
    ~Row_keeper() { this_row = kept; }
};

unsigned char* row_at(int j) {
    Find_row(j);
    return this_row;
}

// f(j, row) for every row of the grid in order, band by band, without Find_row's search
// for each.
template <class F> void each_row(F f) {
    struct Band {
        unsigned char (*rows)[GRID_COLS];
        int count;
    };
    const Band bands[] = {{top_40, 40},         {top_top, 100},       {top_middle, 100},
                          {bottom_middle, 100}, {bottom_bottom, 100}, {bottom_40, 40}};
    int j = 0;
    for (const Band& b : bands)
        for (int k = 0; k < b.count; ++k, ++j)
            f(j, b.rows[k]);
}

uint8_t* copy_row(int j) {
    return history.before_grid.get() + static_cast<std::size_t>(j) * GRID_COLS;
}

// ---- keeping within the limit ----

// A change leaves the history: its bytes are no longer held.
void forget(const Change& c) {
    history.held -= c.bytes();
    if (c.whole && c.whole->form == Rows_form::whole_grid) --history.untidy;
}

void drop_redo_side() {
    for (const Change& c : history.undone)
        forget(c);
    history.undone.clear();
}

// The oldest changes go until extra more bytes fit; false when they do not fit even
// with every change gone. Each change is kept relative to the one after it, so a change
// that cannot be kept takes every older one with it.
bool make_room(std::size_t extra) {
    // A 32nd of the limit is left to what the counting cannot see: the allocator keeping
    // freed blocks for a while, the deque moving its table as it grows.
    const std::size_t budget = history.limit - history.limit / 32;
    while (total_bytes() + extra > budget && !history.done.empty()) {
        if (history.done.size() == 1) history.stroke_open = false;
        forget(history.done.front());
        history.done.pop_front();
    }
    while (total_bytes() + extra > budget && !history.undone.empty()) {
        forget(history.undone.back());
        history.undone.pop_back();
    }
    return total_bytes() + extra <= budget;
}

// The chart is now in a new state, the one change c leads to. Callers make room for a
// change before they build it, so that the limit holds at every moment.
void new_state(Change& c) {
    c.state_before = history.state;
    c.state_after = history.state = history.next_state++;
}

void push_change(Change&& c) {
    history.held += c.bytes();
    history.done.push_back(std::move(c));
    note_peak();
}

// ---- applying a change ----

// The stitches placed by hand, put back (undo) or again, into the rows row_of(j) gives: the
// grid or its copy.
template <class Row_of> void put_stitches(const Change& c, bool undo, Row_of row_of) {
    if (undo) {
        if (c.more)
            for (auto e = c.more->rbegin(); e != c.more->rend(); ++e)
                row_of(e->j)[e->i] = e->before;
        row_of(c.first.j)[c.first.i] = c.first.before;
    } else {
        row_of(c.first.j)[c.first.i] = c.first.after;
        if (c.more)
            for (const Stitch_edit& e : *c.more)
                row_of(e.j)[e.i] = e.after;
    }
}

void apply_stitches(const Change& c, bool undo) {
    if (!c.has_first) return;
    Row_keeper keep;
    put_stitches(c, undo, row_at);
}

// Row j of the grid, and the same row as the change keeps it.
uint8_t* kept_row(Whole_change& c, int j) {
    if (c.form == Rows_form::whole_grid) return c.grid.get() + static_cast<std::size_t>(j) * GRID_COLS;
    return c.kept.data() + static_cast<std::size_t>(j - c.first_row) * GRID_COLS;
}

// The rows kept in the change and the grid's trade places: the change then holds the
// state the grid left. A packed change's exclusive-or, applied to either state, gives the
// other.
void apply_rows(Whole_change& c) {
    if (c.rows == 0) return;
    Row_keeper keep;
    if (c.form == Rows_form::packed) {
        const std::size_t n = static_cast<std::size_t>(c.rows) * GRID_COLS;
        history.work.resize(GRID_BYTES);
        const int got = LZ4_decompress_safe(reinterpret_cast<const char*>(c.kept.data()),
                                            reinterpret_cast<char*>(history.work.data()),
                                            static_cast<int>(c.kept.size()),
                                            static_cast<int>(history.work.size()));
        if (got != static_cast<int>(n)) return; // cannot happen with bytes packed here
        for (int r = 0; r < c.rows; ++r) {
            unsigned char* row = row_at(c.first_row + r);
            const uint8_t* x = history.work.data() + static_cast<std::size_t>(r) * GRID_COLS;
            for (int i = 0; i < GRID_COLS; ++i)
                row[i] ^= x[i];
        }
        return;
    }
    uint8_t other[GRID_COLS];
    for (int j = c.first_row; j < c.first_row + c.rows; ++j) {
        unsigned char* row = row_at(j);
        uint8_t* kept = kept_row(c, j);
        std::memcpy(other, row, GRID_COLS);
        std::memcpy(row, kept, GRID_COLS);
        std::memcpy(kept, other, GRID_COLS);
    }
}

// The view stays where it is: the same stitches under the cursor and at the centre
// when the stitch's shape changed, and inside the chart's extent.
void keep_view(int old_V, int old_H) {
    const float V = static_cast<float>(Vertical_step_size);
    const float H = static_cast<float>(Horizontal_step_size);
    if (old_V != Vertical_step_size) {
        cursor_x = cursor_x / static_cast<float>(old_V) * V;
        center_x = center_x / static_cast<float>(old_V) * V;
        mx = mx / static_cast<float>(old_V) * V;
    }
    if (old_H != Horizontal_step_size) {
        cursor_y = cursor_y / static_cast<float>(old_H) * H;
        center_y = center_y / static_cast<float>(old_H) * H;
        my = my / static_cast<float>(old_H) * H;
    }
    cursor_x = std::clamp(cursor_x, static_cast<float>(LEFT), static_cast<float>(RIGHT));
    cursor_y = std::clamp(cursor_y, static_cast<float>(BOTTOM), static_cast<float>(TOP));
    // The pan offsets follow the centre, as every pan moves them.
    const float cx = std::clamp(center_x, static_cast<float>(LEFT), static_cast<float>(RIGHT));
    const float cy = std::clamp(center_y, static_cast<float>(BOTTOM), static_cast<float>(TOP));
    mx += 10.0f * (cx - center_x);
    my -= 10.0f * (cy - center_y);
    center_x = cx;
    center_y = cy;
}

void apply(Change& c, bool undo) {
    // Stitches placed by hand go into the copy as into the grid.
    if (c.has_first && history.mirror_valid) put_stitches(c, undo, copy_row);
    if (c.whole && c.whole->rows > 0) history.mirror_valid = false;
    apply_stitches(c, undo);
    if (c.whole) apply_rows(*c.whole);
    if (c.whole && c.whole->settings) {
        const Settings_pair& s = *c.whole->settings;
        const int old_V = Vertical_step_size, old_H = Horizontal_step_size;
        Put_chart_snapshot(undo ? s.before : s.after);
        keep_view(old_V, old_H);
    }
    NUM_OF_SYMBOLS = undo ? c.symbols_before : c.symbols_after;
    DOSYMBOLS = undo ? c.shown_before : c.shown_after;
    history.state = undo ? c.state_before : c.state_after;
    ++history.serial;
}

// What the screen needs after an undo or a redo: the chart drawn anew, and the status
// line when the file name may have changed.
void show_change(const Change& c) {
    const Settings_pair* s = c.whole ? c.whole->settings.get() : nullptr;
    if (s != nullptr && s->before.view.file_name != s->after.view.file_name) Set_up_pages(1);
    REDRAW = 1;
}

void beep() {
    sound(500);
    delay(100);
    nosound();
}

// ---- the whole-chart snapshot ----

// The copy of the grid made again, when it is not the grid as it is.
void refresh_copy() {
    if (history.mirror_valid) return;
    if (!history.before_grid) {
        make_room(GRID_BYTES);
        history.before_grid.reset(new uint8_t[GRID_BYTES]);
    }
    each_row([](int j, const unsigned char* row) { std::memcpy(copy_row(j), row, GRID_COLS); });
    history.mirror_valid = true;
    note_peak();
}

// The open change begins from the copy of the grid.
void take_grid() {
    refresh_copy();
    history.grid_taken = true;
}

void take_snapshot(Change_part part) {
    history.grid_taken = false;
    if (part == Change_part::chart) take_grid();
    Take_chart_snapshot(history.before, With_stitches::no);
    history.before_symbols = NUM_OF_SYMBOLS;
    history.before_shown = DOSYMBOLS;
    note_peak();
}

// The rows that differ from the grid taken, first and last; false when none (or when the
// change touched no stitch).
bool changed_rows(int* first, int* last) {
    *first = -1;
    if (!history.grid_taken) return false;
    each_row([&](int j, const unsigned char* row) {
        // A row that changed mostly differs in its first stitches already.
        uint64_t now, was;
        std::memcpy(&now, row, sizeof now);
        std::memcpy(&was, copy_row(j), sizeof was);
        if (now == was && std::memcmp(row, copy_row(j), GRID_COLS) == 0) return;
        if (*first < 0) *first = j;
        *last = j;
    });
    return *first >= 0;
}

// ---- tidying ----

// The change's rows in their lasting form, while the grid holds one of its two states:
// the exclusive-or with the grid's rows compressed, or the changed rows alone when that
// is not smaller.
void tidy(Whole_change& c) {
    const int first = c.first_row, rows = c.rows;
    const std::size_t n = static_cast<std::size_t>(rows) * GRID_COLS;
    history.work.resize(GRID_BYTES);
    history.packing.resize(static_cast<std::size_t>(LZ4_compressBound(static_cast<int>(GRID_BYTES))));
    {
        Row_keeper keep;
        for (int r = 0; r < rows; ++r) {
            const unsigned char* row = row_at(first + r);
            const uint8_t* other = kept_row(c, first + r);
            uint8_t* x = history.work.data() + static_cast<std::size_t>(r) * GRID_COLS;
            for (int i = 0; i < GRID_COLS; ++i)
                x[i] = row[i] ^ other[i];
        }
    }
    const int packed = LZ4_compress_default(reinterpret_cast<const char*>(history.work.data()),
                                            reinterpret_cast<char*>(history.packing.data()),
                                            static_cast<int>(n),
                                            static_cast<int>(history.packing.size()));
    std::vector<uint8_t> kept;
    Rows_form form = Rows_form::rows;
    if (packed > 0 && static_cast<std::size_t>(packed) < n) {
        kept.assign(history.packing.begin(), history.packing.begin() + packed);
        form = Rows_form::packed;
    } else {
        kept.resize(n);
        for (int r = 0; r < rows; ++r)
            std::memcpy(kept.data() + static_cast<std::size_t>(r) * GRID_COLS,
                        kept_row(c, first + r), GRID_COLS);
    }
    c.kept = std::move(kept);
    c.form = form;
    c.grid.reset();
}

// The untidy change whose states the grid is in, if any: the changes either side of the
// chart's state.
Change* untidy_change_at_state() {
    if (!history.done.empty() && history.done.back().state_after == history.state) {
        Change& c = history.done.back();
        if (c.whole && c.whole->form == Rows_form::whole_grid) return &c;
    }
    if (!history.undone.empty() && history.undone.front().state_before == history.state) {
        Change& c = history.undone.front();
        if (c.whole && c.whole->form == Rows_form::whole_grid) return &c;
    }
    return nullptr;
}

// Every untidy change that the grid's state cannot tidy any more keeps its changed rows
// alone, as they are.
void trim_untidy() {
    for (std::deque<Change>* side : {&history.done, &history.undone})
        for (Change& c : *side) {
            if (!c.whole || c.whole->form != Rows_form::whole_grid) continue;
            Whole_change& w = *c.whole;
            history.held -= c.bytes();
            std::vector<uint8_t> kept(static_cast<std::size_t>(w.rows) * GRID_COLS);
            for (int r = 0; r < w.rows; ++r)
                std::memcpy(kept.data() + static_cast<std::size_t>(r) * GRID_COLS,
                            kept_row(w, w.first_row + r), GRID_COLS);
            w.kept = std::move(kept);
            w.form = Rows_form::rows;
            w.grid.reset();
            history.held += c.bytes();
            --history.untidy;
        }
}

} // namespace

// ---- tidying ----

void Tidy_history() {
    if ((history.untidy == 0 && history.mirror_valid) || history.depth > 0) return;
    if (history.untidy == 0) {
        refresh_copy();
        return;
    }
    const std::size_t bound = static_cast<std::size_t>(LZ4_compressBound(static_cast<int>(GRID_BYTES)));
    if (history.work.capacity() < GRID_BYTES || history.packing.capacity() < bound) {
        make_room(GRID_BYTES + bound);
        history.work.reserve(GRID_BYTES);
        history.packing.reserve(bound);
        note_peak();
        if (history.untidy == 0) return; // the change went to make room
    }
    if (Change* c = untidy_change_at_state()) {
        history.held -= c->bytes();
        tidy(*c->whole);
        history.held += c->bytes();
        --history.untidy;
    }
    if (history.untidy > 0) trim_untidy();
    refresh_copy();
}

namespace {

// Before the chart changes again without a tidy in between (a stitch placed, another
// change begun), the untidy change must still be tidied while the grid is in its state.
void tidy_before_change() {
    if (history.untidy > 0) Tidy_history();
}

} // namespace

// ---- recording ----

void Begin_change(Change_part part) {
    if (history.depth++ > 0) {
        // An operation that may touch stitches inside one that said it would not: the
        // stitches are still as they were when the outer one began.
        if (part == Change_part::chart && !history.grid_taken) take_grid();
        return;
    }
    End_stroke();
    tidy_before_change();
    take_snapshot(part);
}

void End_change() {
    if (history.depth == 0) return;
    if (--history.depth > 0) return;
    ++history.serial;
    int first = 0, last = 0;
    const bool rows = changed_rows(&first, &last);
    Chart_snapshot& now = history.now;
    Take_chart_snapshot(now, With_stitches::no);
    const bool settings = !(now == history.before);
    if (!rows && !settings && NUM_OF_SYMBOLS == history.before_symbols) return;
    // From here the copy no longer holds the grid as it is: the change takes it, or the
    // change cannot be kept.
    if (rows) history.mirror_valid = false;
    Change c;
    new_state(c);
    drop_redo_side();
    // The grid taken goes to the change (it is counted among the buffers until then); the
    // next change takes a buffer of its own.
    if (!make_room(sizeof(Change) + DEQUE_SHARE + HEAP_BLOCK + sizeof(Whole_change) +
                   (rows ? HEAP_BLOCK : 0) + (settings ? settings_bytes(history.before, now) : 0)))
        return;
    c.whole = std::make_unique<Whole_change>();
    if (rows) {
        c.whole->first_row = first;
        c.whole->rows = last - first + 1;
        c.whole->form = Rows_form::whole_grid;
        c.whole->grid = std::move(history.before_grid);
        ++history.untidy;
    }
    if (settings)
        c.whole->settings.reset(new Settings_pair{history.before, now});
    c.symbols_before = history.before_symbols;
    c.symbols_after = NUM_OF_SYMBOLS;
    c.shown_before = history.before_shown;
    c.shown_after = DOSYMBOLS;
    push_change(std::move(c));
}

bool Change_open() {
    return history.depth > 0;
}

void Record_stitch(int i, int j, unsigned char old_symbol, unsigned char new_symbol,
                   long symbols_before, unsigned char shown_before, bool button_held) {
    ++history.serial;
    if (history.depth > 0) return; // inside an operation that is recorded whole
    if (i < 0 || i >= GRID_COLS || j < 0 || j >= GRID_ROWS) return;
    if (history.untidy > 0) {
        // The change before is tidied with the grid in its state: the stitch as it was.
        Row_keeper keep;
        row_at(j)[i] = old_symbol;
        Tidy_history();
        row_at(j)[i] = new_symbol;
    }
    if (history.mirror_valid) copy_row(j)[i] = new_symbol;
    const bool same = new_symbol == old_symbol && NUM_OF_SYMBOLS == symbols_before;
    const Stitch_edit edit{static_cast<uint16_t>(i), static_cast<uint16_t>(j), old_symbol,
                           new_symbol};
    if (!history.stroke_open) {
        if (same) return; // nothing changed: no change to undo
        Change c;
        new_state(c);
        if (!history.undone.empty()) drop_redo_side();
        if (!make_room(sizeof(Change) + DEQUE_SHARE)) return;
        c.symbols_before = symbols_before;
        c.shown_before = shown_before;
        c.symbols_after = NUM_OF_SYMBOLS;
        c.shown_after = DOSYMBOLS;
        c.first = edit;
        c.has_first = true;
        push_change(std::move(c));
        history.stroke_open = button_held;
        return;
    }
    if (!same) {
        Change* c = &history.done.back();
        if (!c->more || c->more->size() == c->more->capacity()) {
            // Room for the stroke's next block of stitches first (the old block is held
            // while it moves), the older changes going as needed.
            const std::size_t grow = std::max<std::size_t>(c->more_capacity(), 16);
            const std::size_t extra = 3 * HEAP_BLOCK + sizeof(std::vector<Stitch_edit>) +
                                      (c->more_capacity() + grow) * sizeof(Stitch_edit);
            history.held -= c->bytes();
            Change stroke = std::move(*c);
            history.done.pop_back();
            if (!make_room(stroke.bytes() + extra)) {
                // Too long a stroke for the whole history: the chart cannot go back past it.
                history.stroke_open = false;
                return;
            }
            history.stroke_open = true;
            if (!stroke.more) stroke.more = std::make_unique<std::vector<Stitch_edit>>();
            stroke.more->reserve(stroke.more->capacity() + grow);
            push_change(std::move(stroke));
            c = &history.done.back();
        }
        const std::size_t was = c->bytes();
        c->more->push_back(edit);
        c->symbols_after = NUM_OF_SYMBOLS;
        c->shown_after = DOSYMBOLS;
        history.held += c->bytes() - was;
        note_peak();
    }
    if (!button_held) history.stroke_open = false;
}

void End_stroke() {
    history.stroke_open = false;
}

// ---- undo and redo ----

bool Undo_change() {
    End_stroke();
    if (history.depth > 0 || history.done.empty()) return false;
    tidy_before_change();
    Change c = std::move(history.done.back());
    history.done.pop_back();
    apply(c, true);
    history.undone.push_front(std::move(c));
    return true;
}

bool Redo_change() {
    End_stroke();
    if (history.depth > 0 || history.undone.empty()) return false;
    tidy_before_change();
    Change c = std::move(history.undone.front());
    history.undone.pop_front();
    apply(c, false);
    history.done.push_back(std::move(c));
    return true;
}

void Undo_command() {
    if (!Undo_change()) {
        beep();
        return;
    }
    show_change(history.undone.front());
}

void Redo_command() {
    if (!Redo_change()) {
        beep();
        return;
    }
    show_change(history.done.back());
}

// ---- saved or not ----

void Note_chart_saved() {
    End_stroke();
    history.saved_state = history.state;
}

bool Chart_changed() {
    return history.state != history.saved_state;
}

void Abandon_open_change() {
    if (history.depth == 0) return;
    history.depth = 0;
    if (history.grid_taken) {
        each_row([](int j, unsigned char* row) { std::memcpy(row, copy_row(j), GRID_COLS); });
        history.mirror_valid = true;
    }
    Put_chart_snapshot(history.before);
    NUM_OF_SYMBOLS = history.before_symbols;
    DOSYMBOLS = history.before_shown;
    ++history.serial;
}

// ---- memory ----

void Set_history_limit(std::size_t bytes) {
    history.limit = bytes;
    make_room(0);
}

std::size_t History_limit() {
    return history.limit;
}

std::size_t History_bytes() {
    return total_bytes();
}

std::size_t History_peak_bytes() {
    return history.peak;
}

uint64_t Chart_change_serial() {
    return history.serial;
}

std::size_t Undo_count() {
    return history.done.size();
}

std::size_t Redo_count() {
    return history.undone.size();
}

void Clear_history() {
    history.done.clear();
    history.undone.clear();
    history.held = 0;
    history.untidy = 0;
    history.mirror_valid = false;
    history.depth = 0;
    history.stroke_open = false;
    history.state = history.saved_state = 0;
    ++history.serial;
    history.peak = total_bytes();
}
