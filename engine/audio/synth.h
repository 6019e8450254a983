#pragma once
// A small synthesiser for the game's sounds: short notes of simple waves with envelopes, glides,
// vibrato and filtered noise, mixed into 16-bit mono. tools/sfx writes every sound of the catalogue
// to resources/sounds/<name>.wav; the names are the game's sound aliases.
#include <cstdint>
#include <string>
#include <vector>

namespace eng::synth {

enum class Wave { Sine, Triangle, Square, Saw, Noise };

struct Note {
  float start = 0;       // seconds
  float duration = 0.1f; // seconds, release included
  float freq = 440;      // Hz at the start
  float freqEnd = 0;     // Hz at the end (0: same as freq)
  Wave wave = Wave::Sine;
  float volume = 0.5f;
  float attack = 0.005f; // seconds to full volume
  float decay = 6;       // exponential fall per second after the attack (0: hold)
  float vibratoHz = 0, vibratoDepth = 0;  // pitch wobble (fraction of the frequency)
  float tremoloHz = 0, tremoloDepth = 0;  // volume wobble
  float lowpass = 0;     // Hz, for noise and harsh waves (0: none)
};

// Mixes the notes into `seconds` of sound (longer when a note reaches further), with a gentle
// limiter so chords never clip.
std::vector<int16_t> Render(const std::vector<Note>& notes, int rate, float seconds = 0);

// The frequency of a note counted in semitones from A4 (440 Hz).
float Semitone(float fromA4);

// The catalogue: every sound the game's aliases name, and the music loop "music".
std::vector<std::string> SoundNames();
// The notes of a catalogue sound (empty for an unknown name).
std::vector<Note> Recipe(const std::string& name);
std::vector<int16_t> Synthesize(const std::string& name, int rate = 22050);

}  // namespace eng::synth
