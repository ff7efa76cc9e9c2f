// The console: keyboard (kbhit, getch, extended keys as 0 then the scan code) and the
// 80 x 25 text screen used before graphics start.
#pragma once

int kbhit(); // non-zero when a key is waiting; every call is one input poll
int getch(); // next key byte; waits when none is waiting
void clrscr();
void gotoxy(int x, int y); // 1-based column and row
int wherex();
int wherey();
void console_putch(int c);
void console_write(const char* text);
int console_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
