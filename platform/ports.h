// Port byte output and input on the PC's timer channel 2 (ports 0x42 and
// 0x43) and speaker gate (port 0x61), emulated: the ports cannot be reached
// from here, so the emulation makes the sound the ports would have made.
#pragma once

constexpr unsigned port_timer2 = 0x42;  // channel 2 count, low then high byte
constexpr unsigned port_timercmd = 0x43;
constexpr unsigned port_system = 0x61;  // bit 0 gates channel 2, bit 1 the speaker

// Writes the low 8 bits of value to the port.
void outp(unsigned port, int value);

// The byte last written to the port, 0 to 255 (0 before any write).
int inp(unsigned port);
