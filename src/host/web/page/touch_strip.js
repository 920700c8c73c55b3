// The zone strip as a pointing device: the mouse counts that take the player to the zone a finger chose.

// Where each of the four zones puts the player: the middle of the game's zone.
export const kZoneX = [0, 48, 144, 272, 368];
// The most the mouse moves in one retrace, in counts.
export const kMaxCounts = 127;

// The counts for this retrace that take the player, standing at `mouseX`,
// towards zone `zone` (1..4; 0: none) at mouse sensitivity `sensitivity`
// (1..4: one count moves the player 2 / sensitivity pixels); 0 once there.
export function stripCounts(zone, mouseX, sensitivity) {
  if (!(zone >= 1 && zone <= 4)) return 0;
  const counts = Math.trunc(((kZoneX[zone] - mouseX) * sensitivity) / 2);
  return Math.max(-kMaxCounts, Math.min(kMaxCounts, counts)) || 0;  // never -0
}
