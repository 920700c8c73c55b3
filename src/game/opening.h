#pragma once

// The credit picture with song 1 and "TOLVAR PROJECT PRESENTS"; holding
// SHIFT skips it.
void opening();
