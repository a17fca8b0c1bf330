#pragma once

#include "game/feedback/synth/StereoBuffer.h"

namespace vellix::synth {

/// How each of the game's eight effects is made. Each returns the raw sound; the sound library
/// sets its level. Frequent sounds (bounce, shot) are short and soft-edged so that dozens a
/// second stay pleasant; rare ones (power-ups, sparkle, game over) are richer and longer.
class EffectRecipes {
public:
    /// A short bright tick with a soft pop: a screen button pressed (about 0.08 s).
    static StereoBuffer MenuButton();
    /// A new best score: a quick rising major arpeggio with a bright top, 0.8 s.
    static StereoBuffer NewBest();
    /// A sad buzzing glide falling two and a half octaves, landing on a low thud (about 1.6 s).
    static StereoBuffer GameOver();
    /// A rubbery "boink": a low sine whose pitch drops fast, with a little click (about 0.14 s).
    static StereoBuffer BallBounce();
    /// A two-note bell chime rising a fifth: a ball has come home and scored (about 0.9 s).
    static StereoBuffer BallReturn();
    /// A soft "pew": a falling triangle sweep over a puff of air (about 0.17 s).
    static StereoBuffer BallShot();
    /// A quick rising retro arpeggio over an upward sweep: a ball took a power-up (about 0.45 s).
    static StereoBuffer PowerUpHit();
    /// A rising airy whoosh with a wavering tone: a power-up appears (about 0.55 s).
    static StereoBuffer PowerUpSpawn();
    /// Glittering high pings scattered across the stereo field: a diamond earned (about 0.7 s).
    static StereoBuffer SpecialPoint();
};

}  // namespace vellix::synth
