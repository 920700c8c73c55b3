// The glyph font file and glyph text on the text layer.
#pragma once

#include <cstdint>

int glyph_font_save();
int font_file_load(const char* name);
int glyph_font_restore();
void glyph_put_string(int x, int y, const char* text, std::uint16_t attribute);
void glyph_put_number(int x, int y, std::uint16_t value, int width, std::uint16_t attribute);
