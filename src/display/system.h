// Machine services borrowed for the run and given back: the 30-line text
// driver, break handling and the BIOS work-area flag.
#pragma once

// Answers kLine30Present or more when a resident 30-line driver is present.
constexpr int kLine30Present = 128;
int line30_detect();
void line30_begin();
void line30_end();
// High byte: CRT mode bits to clear; low byte: bits to set.
void line30_set_mode(unsigned bits);
void ctrl_c_ignore();
void ctrl_c_restore();
void bios_flag_set();
void bios_flag_clear();

// Halts until the next interrupt, as HLT does: every busy wait of a program
// calls it, so waiting takes machine time and no processor.
void interrupt_wait();
