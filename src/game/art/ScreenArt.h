#pragma once

#include "platform/render/Sprite.h"

namespace vellix {

/// The pictures of the screens, drawn by our own code once per process. Button faces and cards
/// are not here: they are white rounded shapes drawn at the size they are shown at (the sprite
/// factory's rounded rectangles and discs), so that their corners stay round.
struct ScreenArt {
    // Icons, white on transparent, tinted by the image colour.
    platform::SpriteRef play;
    platform::SpriteRef pause;
    platform::SpriteRef home;
    platform::SpriteRef close;
    platform::SpriteRef soundOn;
    platform::SpriteRef soundOff;
    platform::SpriteRef shop;
    platform::SpriteRef rate;
    platform::SpriteRef leaderboard;
    platform::SpriteRef share;
    platform::SpriteRef diamond;
    platform::SpriteRef help;   ///< a question mark: the how-to-play screen
    platform::SpriteRef video;  ///< a film frame with a play mark: watch a video

    // The two pictures of a sound toggle: a coloured disc with the speaker baked in, since the
    // toggle swaps its button's whole picture.
    platform::SpriteRef soundOnButton;
    platform::SpriteRef soundOffButton;

    // Illustrations of the how-to-play screen.
    platform::SpriteRef ball;
    platform::SpriteRef bar;
    platform::SpriteRef powerUp;

    /// The art of this process, made on first use.
    static const ScreenArt& Shared();
};

}  // namespace vellix
