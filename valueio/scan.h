// The prompted entry's two conversions into the value's type: of the
// default, and of the answer line.
#pragma once

// A value of any code but the string.
union anyval {
    signed char c;
    short h;
    unsigned short hu;
    int i;
    unsigned u;
    long l;
    unsigned long lu;
    float f;
    double d;
};

// The default in the type of code: integers truncated toward zero and cut
// to the type's low-order bits (a NaN or an infinity gives 0), a float to
// nearest, a double as it is.
anyval todefault(double def, signed char code);

// Stores v into dest, a value of the type of code.
void store(void *dest, const anyval &v, signed char code);

// Scans the answer into dest as the C library's sscanf would with the
// code's conversion (for a real, "%" or "%l" and its float letter); false,
// leaving dest alone, when the answer is not a value of the type. An
// integer out of its type's range is no value; unsigned types take a
// leading minus, as the C library does.
bool scan(const char *line, void *dest, signed char code, char letter);
