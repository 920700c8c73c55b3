/*
 * Owns the shared player state and its reset.
 */
#include "music/player.h"

namespace music {

Player player;

// Call after tick_unhook, since the tick handler uses player.
void player_reset() { player = Player{}; }

void echo_writer_set(EchoWriter writer) { player.echo_writer = writer ? writer : console_write; }

}  // namespace music
