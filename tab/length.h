// Lengths and angles as machinists write them: decimals (1.25, .625),
// fractions and mixed numbers (5/8, 1-1/4, 1 1/4), a length with a unit
// after it (in, ", mm), blanks around. Nothing else is read.
#pragma once

enum class unit { in, mm };

// The unit named by text ("in" or "mm"); false for any other text.
bool readunit(const char *text, unit &u);
const char *unitname(unit u);

// Reads text as a length and gives it in the unit table (a unit after it
// converted at 25.4 mm to the inch, exactly). False when text is not a
// length; v is then untouched.
bool readlength(const char *text, unit table, double &v);

// Reads text as an angle in degrees: a number as above, "deg" after it or
// nothing. False when it is not one.
bool readangle(const char *text, double &v);
