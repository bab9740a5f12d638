#pragma once
#include <functional>

// The engine scenes before the game: the intro with its logo ("IntroScene"), the Korean terms
// screen ("AgreeScene") and the consent scene ("GdprScene"). Each is a canvas of its own with the
// screen and popup containers, so the back key and toasts work there as in the game.
struct StartupScenes {
    // Idempotent; also runs from a static initialiser.
    static void registerAll();
    static void buildIntro();
    static void buildAgree();
    static void buildGdpr();
    // Filled by the game: builds what the game scene will draw first out of sight under the
    // intro's logo, so the renderer has its programs and textures ready when the menu opens.
    static std::function<void()>& warmUp();
};
