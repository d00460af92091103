// Base I/O library: files by handle, little-endian and legacy number formats,
// strings, paths, profile values, small geometry helpers, the drawing colour
// palette, diagnostics and a process-wide table of numbered values.
//
// Conventions
// - Paths accept '\' and '/' as separators; paths this library produces use '/'.
//   A leading "X:" is split off as a drive by PANsplitpath; local paths have none.
// - File handles are small positive integers; 0 is never a valid handle.
// - 8-bit text is UTF-8; 16-bit text is UTF-16 (char16_t).
// - Every function is safe to call with null text pointers (they count as "").
#pragma once

#include "win32/types.h"

struct stat;

// A homogeneous 4 x 4 transform, row-major: m[row][column]. The view matrices
// built here carry the frame's x axis, y axis and normal in rows 0, 1 and 2
// (so elements 8, 9, 10 hold the normal) and map world points into the frame:
// mult_hmatrix_p(M, p) gives (xaxis . p, yaxis . p, normal . p). The transpose
// of such a matrix maps frame coordinates back to the world.
// The trailing word tells a unit matrix (1) from any other (0); 136 bytes in all.
// The engine's geometry library declares the same record; whichever header
// comes first declares it.
#ifndef NYX_HMATRIX_DEFINED
#define NYX_HMATRIX_DEFINED
typedef struct hmatrix {
  double m[4][4];
  int32_t unit;
  int32_t reserved;
} hmatrix;
#endif
static_assert(sizeof(hmatrix) == 136, "hmatrix is a 136-byte record");

// Open modes of PanOpenFile.
#define PAN_OPEN_READ 0            // existing file, read only
#define PAN_OPEN_WRITE 1           // existing file, write only
#define PAN_OPEN_READWRITE 2       // existing file, read and write
#define PAN_OPEN_CREATE 0x100      // with WRITE or READWRITE: create or empty the file
#define PAN_OPEN_CREATE_WRITE 257  // create empty for writing
#define PAN_OPEN_CREATE_READWRITE 258  // create empty for writing and reading back

// Character sets (font charsets) used by the code-page helpers.
#define PAN_ANSI_CHARSET 0
#define PAN_DEFAULT_CHARSET 1
#define PAN_SYMBOL_CHARSET 2
#define PAN_SHIFTJIS_CHARSET 128
#define PAN_HANGUL_CHARSET 129
#define PAN_JOHAB_CHARSET 130
#define PAN_GB2312_CHARSET 134
#define PAN_CHINESEBIG5_CHARSET 136
#define PAN_GREEK_CHARSET 161
#define PAN_TURKISH_CHARSET 162
#define PAN_VIETNAMESE_CHARSET 163
#define PAN_HEBREW_CHARSET 177
#define PAN_ARABIC_CHARSET 178
#define PAN_BALTIC_CHARSET 186
#define PAN_RUSSIAN_CHARSET 204
#define PAN_THAI_CHARSET 222
#define PAN_EASTEUROPE_CHARSET 238
#define PAN_OEM_CHARSET 255

#ifdef __cplusplus
extern "C" {
#endif

// ---------------------------------------------------------------- files
// Opens path with one of the PAN_OPEN_* modes; stores the handle and gives
// non-zero (1) on success, 0 on failure (handle set to 0).
int PanOpenFile(const char* path, int* handle, int mode);
// Bytes moved; -1 for a bad handle or an I/O error. A short count is a failure.
int PanReadFile(void* buffer, int count, int handle);
int PanWriteFile(const void* buffer, int count, int handle);
// origin 0 start, 1 current, 2 end. The new offset, -1 on failure.
LONG PanSeekFile(int handle, LONG offset, int origin);
LONG PanTellFile(int handle);
// 1 when the position is at or past the end of the file, 0 before it, -1 bad handle.
int PanEof(int handle);
// 0 on success, -1 for a bad handle.
int PanCloseFile(int handle);
// The next byte (0..255), or -1 at the end.
int PanGetc(int handle);
// Reads one line (line end included) of at most maximum - 1 bytes and
// terminates it; the buffer, or null at the end of the file.
char* PanGets(char* buffer, int maximum, int handle);
// Formats like printf into the file; the bytes written, -1 on failure.
int PanFPrintf(int handle, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Size of the named file in bytes, -1 when it cannot be examined.
LONG PanFileSize(const char* path);
// Deletes a file: 0 on success, -1 on failure.
int PanUnlink(const char* path);
// Appends the contents of source to target (created when missing): 1 on success.
int PanAppendFile(const char* target, const char* source);
// A new, empty, uniquely named file "pan*.tmp" in the temporary folder; its
// path goes to buffer (at least MAX_PATH bytes). 1 on success, 0 on failure.
int PanMakeTmpName(char* buffer);
// The temporary folder with a trailing '/'; the length, or the size needed
// (including the terminator) when the buffer is too small.
DWORD PanGetTempPath(DWORD size, char* buffer);
// stat() of the path: 0 on success, -1 on failure.
int PanStat(const char* path, struct stat* info);

// ----------------------------------------------------------- byte order
// File reads and writes of little-endian values: non-zero on success.
int PanReadIntelChar(void* destination, int handle);
int PanReadIntelInt(void* destination, int handle);
int PanReadIntelLong(void* destination, int handle);
int PanReadIntelDouble(void* destination, int handle);
int PanWriteIntelInt(int handle, SHORT value);
int PanWriteIntelLong(int handle, LONG value);
int PanWriteIntelDouble(int handle, double value);
// Copy a 1-, 2-, 4- or 8-byte value between little-endian and host order.
void memcpyIntelChar(void* destination, const void* source);
void memcpyIntelInt(void* destination, const void* source);
void memcpyIntelLong(void* destination, const void* source);
void memcpyIntelDouble(void* destination, const void* source);
// Copies a packed little-endian record into a host record described by a
// layout: items separated by ',' or blanks, each a letter and a count
// (C bytes, I 16-bit, L 32-bit, D 8 raw bytes left as stored). Without a
// leading "P1" every destination field is aligned to its own size and the
// record is rounded up to 8 bytes; with "P1" the destination is packed too.
// size is the destination size: it is zero-filled first and never written
// past. Gives the number of source bytes taken, 0 for a bad layout or a
// record that does not fit.
int memcpyIntelStruct(void* destination, const void* source, int size, const char* layout);
// Reads the packed record of the layout from the file and copies it as
// memcpyIntelStruct does: non-zero on success, 0 on a short read or bad layout.
int PanReadIntelStruct(void* destination, int size, int handle, const char* layout);
// The packed (source) size and the host (destination) size of a layout; 0 when bad.
int PanIntelStructSourceSize(const char* layout);
int PanIntelStructHostSize(const char* layout);
// Swaps the two bytes of each of n 16-bit words in place.
void swabbytes(void* buffer, int n);
// Writes the 8 bits of value, most significant first, as bytes 0 or 1 to
// destination[offset .. offset + 7], never at or past capacity. Gives the
// number of bytes written.
int spread_byte(int value, int offset, void* destination, int capacity);

// -------------------------------------------------------------- numbers
// Swaps the 16-bit halves of a 32-bit value.
LONG conv_dec_long(LONG value);
// Converts the 8 bytes at value (VAX D-float: four little-endian 16-bit
// words, most significant word first) in place into a host double and gives it.
// Zero exponent gives 0.
double conv_d_dec(void* value);
// XDR doubles: 8 bytes of big-endian IEEE 754.
void _xdr_ieee_to_double(const void* xdr, double* value);
void _xdr_double_to_ieee(const double* value, void* xdr);

// -------------------------------------------------------------- strings
char* PanStrcpy(char* destination, const char* source);
// Copies at most size - 1 bytes and always terminates (size is the buffer size).
char* PanStrncpy(char* destination, const char* source, int size);
char* PanStrcat(char* destination, const char* source);
// Appends at most count bytes of source and terminates.
char* PanStrncat(char* destination, const char* source, int count);
int PanStrlen(const char* text);
int PanWStrlen(const char16_t* text);
// Comparisons give <0, 0 (equal), >0. The i-forms ignore ASCII case.
int PanStrcmp(const char* a, const char* b);
int PanStrncmp(const char* a, const char* b, int count);
int PanStricmp(const char* a, const char* b);
int PanStrnicmp(const char* a, const char* b, int count);
// Wildcard match, '*' any run and '?' one character, case as given:
// non-zero on a match.
int PanStrwildcmp(const char* pattern, const char* text);
// strtok with per-thread state.
char* PanStrtok(char* text, const char* delimiters);
// Removes every occurrence of c from text in place; gives text.
char* squeeze(char* text, int c);
int PanSprintf(char* buffer, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Decimal readings as the C library's atoi/atol/atof, independent of the
// locale; text that is not a number gives 0. Out-of-range integers saturate.
int PAN_atoi(const char* text);
LONG PAN_atol(const char* text);
double PAN_atof(const char* text);
// value in the radix (2..36, lower-case digits) into buffer; gives buffer.
char* PAN_itoa(int value, char* buffer, int radix);
// value as upper-case hexadecimal without leading zeros ("0" for 0); gives buffer.
char* PAN_htoa(DWORD value, char* buffer);
// Reads up to n numbers separated by anything that is not part of a number
// ("16.0X10.0", "1, 2 3"); the count read.
int ReadNReals(const char* text, int n, double* values);
// UTF-16 to 8-bit text: at most size - 1 bytes and a terminator, never a
// split character; unpaired surrogates become '?'. The bytes written.
int PANwcstombs(char* destination, const char16_t* source, int size);

// ---------------------------------------------------------------- paths
// Splits a path into drive ("X:" or empty, 3 bytes), folder (with its trailing
// separator, 256 bytes), name (256 bytes) and extension (with its dot, 256
// bytes); null outputs are skipped. Separators in the parts become '/'.
void PANsplitpath(const char* path, char* drive, char* folder, char* name, char* extension);
// Joins the parts into out (MAX_PATH bytes): a drive gets its ':', a folder
// its trailing '/', an extension its dot; null or empty parts are left out.
void PANmakepath(char* out, const char* drive, const char* folder, const char* name,
                 const char* extension);
// 0 nothing there, 1 an existing file, 2 an existing folder.
int direct_f(const char* path);
// 1 when the path's extension (with its dot) equals ext (with or without its
// dot), in exact case.
int extension(const char* path, const char* ext);
// Looks for name in each folder of paths, a stored folder list (pathlist.h:
// ';' or ',' between folders, quoted folders): out (MAX_PATH bytes)
// receives the first existing file, else "". 1 when found.
int PANsearchpaths(const char* name, const char* paths, char* out);
// Full path of a file name relative to this library's folder (the program
// folder); absolute names stay. out has MAX_PATH bytes; gives out, null on failure.
char* PAN_GetModuleDirFile(char* out, const char* name);
// The program's folder (of the running executable) and the library folder
// (where this library lies), each with a trailing '/': 1 on success.
int PANGetBinDir(char* out);
int PANGetLibDir(char* out);
// out := the folder of path joined with the sub-folder name; gives out.
char* PANsubstitute_dir(char* out, const char* path, const char* name);
// Creates a folder and the folders above it: 1 when it exists afterwards.
int PANmakedir(const char* path);
// The absolute, '/'-separated, "."/".."-free form of a path without trailing
// separator (same folder, same text), into out of size bytes; out or null.
char* PAN_GetNormalizedFName(const char* path, char* out, int size);
// Makes a folder the current directory: 1 on success.
int ChangeDirectory(const char* path);
// Resource search. An existing path is found as it stands. Otherwise rule (a
// ';'-separated list of places, "$(BaseFile);$(Paths=XRefPaths)" when null
// or empty) is searched as PANsearchpaths does: "$(BaseFile)" is base_folder,
// "$(Paths=KEY)" the ';'-separated folders of [Options] KEY in profile, any
// other item a folder. found (found_size bytes) gets the file or "". Gives 1
// when found; *status (may be null) gets the same. options is not read.
int PANSearchResourcePath(const char* path, char* found, int found_size, const char* rule,
                          const char* options, int* status, const char* profile,
                          const char* base_folder);

// ------------------------------------------------------------- profiles
// The Windows private-profile calls: bare file names ("nyxwin.ini") live in
// the configuration folder; section and key names ignore case.
DWORD PanGetPrivateProfileString(const char* section, const char* key, const char* default_value,
                                 char* buffer, DWORD size, const char* file);
int PanGetPrivateProfileInt(const char* section, const char* key, int default_value,
                            const char* file);
// The value read as a real (PAN_atof); default_value when the key is missing or empty.
double PanGetPrivateProfileReal(const char* section, const char* key, double default_value,
                                const char* file);
// A null key deletes the section, a null value the key. Non-zero on success.
BOOL PanWritePrivateProfileString(const char* section, const char* key, const char* value,
                                  const char* file);

// ------------------------------------------------------------ libraries
// Loads a shared library by path; a "name.dll" that is not there is looked
// for as "libname.so" in the same folder. Null on failure.
HMODULE PANLoadLibrary(const char* path);
void* PANGetProcAddress(HMODULE module, const char* name);
BOOL PANFreeLibrary(HMODULE module);
// Resolution of the (virtual) screen in dots per inch.
void PAN_GetScreenResolution(int* dpi_x, int* dpi_y);

// ------------------------------------------------------------- geometry
void create_unitmatrix(hmatrix* matrix);
// The frame of normal (x, y, z) by the arbitrary-axis rule, turned by twist
// (radians) about the normal: rows x axis, y axis, normal. A zero normal
// gives the unit matrix.
void create_vmatrix(hmatrix* matrix, double x, double y, double z, double twist);
// Rotation about x by ax, then about y by ay, then about z by az (radians).
void create_twistmatrix(hmatrix* matrix, double ax, double ay, double az);
// p' = (tx, ty, tz) + R(angle of (cos_a, sin_a) about z) * diag(sx, sy, sz) * p.
void create_hmatrix(hmatrix* matrix, double tx, double ty, double tz, double cos_a, double sin_a,
                    double sx, double sy, double sz);
// out = a * b (out may be a or b).
void mult_hmatrix(hmatrix* out, const hmatrix* a, const hmatrix* b);
// Transforms the point in place (homogeneous; translation applies).
void mult_hmatrix_p(const hmatrix* matrix, double* x, double* y, double* z);
void mult_hmatrix_v(const hmatrix* matrix, double* point3);
void transpose_hmatrix(hmatrix* matrix);
// Multiplies the point (3 doubles) in place by the 3 x 3 row-major matrix.
void rotate_point(const double* matrix9, double* point3);
// Slants (x, y) relative to the base point by the oblique angle (radians):
// x += (y - by) * tan(angle).
void rotateoblique(double* x, double* y, double bx, double by, double angle);
// Sine and cosine in radians, exact at multiples of a quarter turn.
double PAN_Sin(double angle);
double PAN_Cos(double angle);
void PAN_SinCos(double angle, double* s, double* c);
// Points (x, y, z triples; z from the centre) of the elliptic arc from start
// to end in steps of step radians, the end point last; at most maximum points.
// Gives the number written.
int get_arc_points(double* points, const double* centre, double rx, double ry, double start,
                   double end, double step, int maximum);

// --------------------------------------------------------------- colours
// RGB (red in the low byte) of a drawing colour number of the 256-colour
// palette. A negative number (a layer that is off) gives its positive
// colour; 0 (by block) gives black, 256 (by layer) white, others above 256 0.
COLORREF GetAcadRGBColor(int colour);
// Code page of a character set and back; PanGetCharSetFromUnicode gives the
// first character set whose code page holds every character of the text
// (ANSI for plain text, DEFAULT when none holds them all).
UINT PanCharset2Codepage(int charset);
int PanCodepage2Charset(UINT codepage);
int PanGetCharSetFromUnicode(const char16_t* text);

// ---------------------------------------------------------- diagnostics
// Report a diagnostic text (printf form); the caller goes on. Without a
// handler, _Error writes to stderr and Info/_Info are kept silent unless the
// environment variable NYX_TRACE is set.
void _Error(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Info(const char* format, ...) __attribute__((format(printf, 1, 2)));
void _Info(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Receives every reported text; kind 0 error, 1 trace. Gives the previous handler.
typedef void (*PanReportHandler)(int kind, const char* text);
PanReportHandler PanSetReportHandler(PanReportHandler handler);

// ------------------------------------------------------------ atom table
// Process-wide table of numbered values: PanAddAtom stores (or replaces) the
// value under key and gives 1; PanFindAtom gives it, 0 when absent.
int PanAddAtom(DWORD key, LONG_PTR value);
LONG_PTR PanFindAtom(DWORD key);

#ifdef __cplusplus
}  // extern "C"

// Size of an open file by handle, -1 for a bad handle.
LONG PanFileSize(int handle);
#endif
