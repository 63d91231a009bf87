// The light of a mutual event: how much of the passive satellite's light (and of the pair's)
// is left at an instant, from the event's geometry at that instant. The one photometric
// model of the program: the drop that -m lists and the light curves of -b both come from it.
//
// The laws and their constants:
//   the satellites' disks   Lommel-Seeliger, the single-scattering law of dark regolith
//                           surfaces (H. Seeliger 1888; B. Hapke, J. Geophys. Res. 86, 3039,
//                           1981): radiance proportional to mu0 / (mu0 + mu). At the phase
//                           angles Jupiter shows from the Earth (under 12 degrees) mu0 = mu
//                           across the disk but near the terminator, so the disk is taken
//                           as uniform (zero phase); the light of each satellite is its
//                           geometric albedo times the area of its disk (satellite_table.h).
//   the Sun's disk          linear limb darkening I(mu) = 1 - u (1 - mu) with u = 0.6, the
//                           Eddington approximation of a grey atmosphere (E. A. Milne 1921;
//                           the measured coefficient in visible light is 0.56 to 0.6): it
//                           sets the light in the penumbra of an eclipse.
// Normalisation: 1 outside the event. An occultation's drop is of the pair's light (the two
// satellites in one photometer aperture, as the campaigns count it); an eclipse's of the
// eclipsed satellite's alone, with the pair's light given as well.
#pragma once

#include <cstdint>

// The Sun's linear limb-darkening coefficient (above).
constexpr double SUN_LIMB_DARKENING_U = 0.6;

// The area common to two disks of radii r and s whose centres are d apart.
double overlap_area(double r, double s, double d);

// The part of a limb-darkened Sun's light (disk of angular radius sun) that a disk of
// angular radius shade, its centre apart from the Sun's, covers: 0 to 1.
double sun_covered(double sun, double shade, double apart);

// Occultation: the fraction of the passive's light covered (a: the occulting disk's radius
// and separation of the centres, both at the passive's distance, km).
double occultation_covered(int16_t passive, double a, double separation_km);

// Eclipse: the fraction of the passive's light that the active's shadow takes away, from
// the passive's distance from the shadow's axis (km), the active's distance from it along
// the axis (km) and the Sun's distance from the active (km).
double eclipse_covered(int16_t active, int16_t passive, double separation_km, double shadow_distance_km,
                       double sun_distance_km);

// The pair's light left when the passive's light has fallen by passive_drop.
double pair_light(int16_t active, int16_t passive, double passive_drop);
