// The table forms that name a picture, as its file name and a comma; every table undefines its
// forms at its end, so this comes again before each one.
#ifndef SCREEN_IMAGE
#define SCREEN_IMAGE(FIELD, FILE, WIDTH, HEIGHT) FILE,
#endif
#ifndef SCREEN_STRIP
#define SCREEN_STRIP(FIELD, FILE, CEL_WIDTH, CELS, HEIGHT) FILE,
#endif
#ifndef SCREEN_CEL_HIGH
#define SCREEN_CEL_HIGH(FIELD, FILE, WIDTH) FILE,
#endif
