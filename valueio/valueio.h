// Console values keyed by printf conversion specifications ("lf", "%8.3lf",
// "hd", "5ld\n"): classification, fewest decimals, display and prompted
// entry. Every real goes through the program's own printf family.
#pragma once

// Conversion codes: the C type of the value a specification names.
constexpr signed char cf_char = 0;
constexpr signed char cf_string = 1;
constexpr signed char cf_short = 2;   // short, 16 bits
constexpr signed char cf_ushort = 3;  // unsigned short, 16 bits
constexpr signed char cf_int = 4;
constexpr signed char cf_uint = 5;
constexpr signed char cf_long = 6;
constexpr signed char cf_ulong = 7;
constexpr signed char cf_float = 8;
constexpr signed char cf_double = 9;
constexpr signed char cf_none = -1;   // no type letter, or both h and l
constexpr signed char cf_honly = -3;  // h with no type letter and no l

// A set of codes, one bit each, for the checked forms of vpr and vin.
using codeset = unsigned;
constexpr codeset codebit(signed char code) { return codeset{1} << code; }
constexpr codeset anycode = (codeset{1} << (cf_double + 1)) - 1;

// The conversion code of spec; a negative code is preceded by the line
// "cf ERROR" on standard output.
signed char cf(const char *spec);

// The smallest precision, 0 to 9, with which the value printed with the
// specification's first float letter reads back within 1e-9 of it; 10 when
// none does. value points to a float when spec is code 8, else a double.
// 0 for an infinity or a NaN.
int ndec(const void *value, const char *spec);

// Writes "label = " (when the label is not empty) and the value in the form
// its specification asks for: fewest decimals for a real without "%", engineering
// form for exponent notation, thousands separators. Returns the characters
// written for the value, or negative when writing failed. A specification
// that cannot be shown (cf rejects it, it holds another conversion, or its
// text would not fit) writes the line "vpr ERROR" instead and returns 0.
int vpr(const char *label, const void *value, const char *spec);

// Writes "label [default units] ? ", reads one line from standard input
// and stores the value read into dest, or the default (converted to dest's
// type) when the line is empty, unreadable or over 39 characters. A string
// (code 1) shows and keeps dest's text unless the answer is not empty; dest
// then needs room for 40 bytes. An invalid specification writes "VIN ERROR"
// and reads nothing.
void vin(const char *label, void *dest, const char *spec, double def,
         const char *units);

// The same, checked against the type of the value: a specification whose
// code names another type is refused with the same error line ("vpr ERROR"
// or "VIN ERROR") and nothing is read or stored. A char pointer stands for
// a single character (code 0) or a text (code 1).
int vpr(const char *label, const signed char *value, const char *spec);
int vpr(const char *label, const char *value, const char *spec);
int vpr(const char *label, const short *value, const char *spec);
int vpr(const char *label, const unsigned short *value, const char *spec);
int vpr(const char *label, const int *value, const char *spec);
int vpr(const char *label, const unsigned *value, const char *spec);
int vpr(const char *label, const long *value, const char *spec);
int vpr(const char *label, const unsigned long *value, const char *spec);
int vpr(const char *label, const float *value, const char *spec);
int vpr(const char *label, const double *value, const char *spec);

void vin(const char *label, signed char *dest, const char *spec, double def, const char *units);
void vin(const char *label, char *dest, const char *spec, double def, const char *units);
void vin(const char *label, short *dest, const char *spec, double def, const char *units);
void vin(const char *label, unsigned short *dest, const char *spec, double def,
         const char *units);
void vin(const char *label, int *dest, const char *spec, double def, const char *units);
void vin(const char *label, unsigned *dest, const char *spec, double def, const char *units);
void vin(const char *label, long *dest, const char *spec, double def, const char *units);
void vin(const char *label, unsigned long *dest, const char *spec, double def,
         const char *units);
void vin(const char *label, float *dest, const char *spec, double def, const char *units);
void vin(const char *label, double *dest, const char *spec, double def, const char *units);

// A pointer to any other type (long double, long long, unsigned char, a
// const destination...) would otherwise convert to void * and go
// unchecked: it is refused when compiled. Pass a void * to ask for the
// unchecked forms above.
template <typename T>
int vpr(const char *label, const T *value, const char *spec) = delete;
template <typename T>
void vin(const char *label, T *dest, const char *spec, double def, const char *units) = delete;
