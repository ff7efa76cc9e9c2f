// The glyph file's row consumer.
#include "print/loadprt.h"

#include "print/initprt.h"

int Load_Prt_table(unsigned char*, int, int, int) {
    return 0;
}
void start_prt_table() {}
void finish_prt_table() {}
void mend_column_glyph(int) {}
