// The zone indicator under the playfield and the best-lap sums of the
// record block.
#pragma once

// The zone 1..4 of a player's x: the band borders are the centres of the
// three line markers.
int zone_of(int x);
// Shows the snapshot's zone in the zone strip (all four boxes are redrawn)
// and returns it.
int zone_indicator();
// The times at 10, 15 and 20 crossings that the best laps add up to, on
// the BESTLAP row, in green.
void lap_display();
