/*
 * Turns a sound's name into 16-bit mono samples in two stages. Recipe builds a list of notes for
 * the name, using small helpers for single notes, glides, noise, bells and arpeggios, and Render
 * adds those notes into one float buffer and limits it. Synthesize joins the two and fixes the
 * music's length. Times are in seconds from the start of the sound, and the order of notes matters
 * only to noise, which draws on one running random state.
 */
#include "engine/audio/synth.h"

#include <algorithm>
#include <cmath>

namespace eng::synth {
namespace {

constexpr float kTau = 6.28318530718f;

// Semitones from A4 of the notes used below.
constexpr float C4 = -9, E4 = -5, F4 = -4, G4 = -2, A4 = 0, B4 = 2;
constexpr float C5 = 3, D5 = 5, E5 = 7, F5 = 8, G5 = 10, A5 = 12, B5 = 14, C6 = 15, E6 = 19, G6 = 22, B6 = 26;

// A note of steady pitch, given in semitones from A4; freqEnd stays 0, which Render takes as no
// glide.
Note N(float start, float dur, float semi, Wave w, float vol, float decay = 6) {
  Note n;
  n.start = start;
  n.duration = dur;
  n.freq = Semitone(semi);
  n.wave = w;
  n.volume = vol;
  n.decay = decay;
  return n;
}

// Unlike N, this takes its pitches in Hz. f1 must be above 0, or Render holds f0 for the whole
// note.
Note Glide(float start, float dur, float f0, float f1, Wave w, float vol, float decay = 4) {
  Note n;
  n.start = start;
  n.duration = dur;
  n.freq = f0;
  n.freqEnd = f1;
  n.wave = w;
  n.volume = vol;
  n.decay = decay;
  return n;
}

// Frequency is left at its default because the noise wave ignores the phase; the low-pass cutoff
// sets its colour instead.
Note Noise(float start, float dur, float vol, float lowpass, float decay = 10) {
  Note n;
  n.start = start;
  n.duration = dur;
  n.wave = Wave::Noise;
  n.volume = vol;
  n.lowpass = lowpass;
  n.decay = decay;
  return n;
}

// A bell-like tone: a sine with two quieter partials.
void Bell(std::vector<Note>& out, float start, float dur, float semi, float vol, float decay = 5) {
  // The partials lie an octave (12) and an octave and a fifth (19) above, close to two and three
  // times the frequency. They are shorter and decay faster, so the tone starts bright and ends as
  // a plain sine.
  out.push_back(N(start, dur, semi, Wave::Sine, vol, decay));
  out.push_back(N(start, dur * 0.7f, semi + 12, Wave::Sine, vol * 0.35f, decay * 1.6f));
  out.push_back(N(start, dur * 0.4f, semi + 19, Wave::Sine, vol * 0.15f, decay * 2.5f));
}

void Arpeggio(std::vector<Note>& out, float start, float step, std::initializer_list<float> semis, float vol, float tail = 0.3f) {
  float t = start;
  for (float s : semis) {
    Bell(out, t, step + tail, s, vol);
    t += step;
  }
}

// The music loop: sixteen bars at 96 beats a minute (40 s), a verse on I-vi-IV-V and I-iii-IV-V and a
// chorus on vi-IV-I-V and vi-IV-ii-V, with a soft pad, a bouncing bass, a bell tune, light
// percussion and, in the chorus, a plucked arpeggio. Every note ends inside the loop, so it repeats
// without a seam.
constexpr int kMusicBars = 16;
constexpr float kMusicBpm = 96;

std::vector<Note> Music() {
  std::vector<Note> n;
  // 60 / 96 = 0.625 s, so a bar of four beats is 2.5 s.
  const float beat = 60.0f / kMusicBpm;
  struct Chord {
    // The pads are voiced in whatever inversion stays near the others, so the held notes move only
    // a little from chord to chord.
    float pad[3];
    float root;  // bass
  };
  // Semitones from A4.
  const Chord C{{-9, -5, -2}, -21}, Am{{-12, -9, -5}, -24}, F{{-12, -9, -4}, -28}, G{{-10, -7, -2}, -26},
      Em{{-10, -5, -2}, -29}, Dm{{-12, -7, -4}, -19};
  const Chord bars[kMusicBars] = {C, Am, F, G, C, Em, F, G, Am, F, C, G, Am, F, Dm, G};
  for (int bar = 0; bar < kMusicBars; ++bar) {
    const float t0 = bar * 4 * beat;
    const Chord& c = bars[bar];
    // The second eight bars, from 20 s on.
    const bool chorus = bar >= 8;
    for (float s : c.pad) {
      // The pad fills its bar exactly and hardly decays; the slow attack set below hides the
      // change of chord.
      Note pad = N(t0, 4 * beat, s, Wave::Triangle, chorus ? 0.06f : 0.05f, 0.15f);
      pad.attack = 0.3f;
      pad.tremoloHz = 2.5f;
      pad.tremoloDepth = 0.12f;
      n.push_back(pad);
    }
    // Bass: root, a pick-up, the fifth, the octave.
    n.push_back(N(t0, 1.4f * beat, c.root, Wave::Sine, 0.17f, 1.6f));
    // Each bass note stops a little before the next begins (1.4 before 1.5, 1.95 before 2, 2.95
    // before 3 beats), which gives the line its bounce.
    n.push_back(N(t0 + 1.5f * beat, 0.45f * beat, c.root, Wave::Sine, 0.11f, 3));
    n.push_back(N(t0 + 2 * beat, 0.95f * beat, c.root + 7, Wave::Sine, 0.13f, 2));
    n.push_back(N(t0 + 3 * beat, 0.95f * beat, c.root + 12, Wave::Sine, 0.1f, 2.5f));
    // Percussion: a soft kick on beats 1 and 3, a brushed hat between the beats (eighths in the chorus).
    for (int k : {0, 2}) n.push_back(Glide(t0 + k * beat, 0.18f, 110, 48, Wave::Sine, 0.22f, 14));
    for (int e = 0; e < 8; ++e) {
      // Even eighths fall on the beat. Verses skip them and get four hats a bar; the chorus plays
      // all eight, with those on the beat quieter.
      if (!chorus && e % 2 == 0) continue;
      n.push_back(Noise(t0 + e * 0.5f * beat, 0.06f, e % 2 ? 0.028f : 0.016f, 7000, 45));
    }
    if (chorus) {
      // The pad's notes an octave up, in the order low, middle, high, middle, played twice a bar.
      const float arp[4] = {c.pad[0] + 12, c.pad[1] + 12, c.pad[2] + 12, c.pad[1] + 12};
      for (int e = 0; e < 8; ++e) n.push_back(N(t0 + e * 0.5f * beat, 0.45f * beat, arp[e % 4], Wave::Sine, 0.035f, 7));
    }
  }
  // The tune: (beats, semitone) per note, bar after bar; a semitone of 99 is a rest.
  constexpr float R = 99;
  // The beats of each bar must add up to 4, and the whole tune to 64, or it drifts off the chords.
  // Anything running past 64 beats is cut off by Synthesize.
  const std::vector<std::pair<float, float>> tune = {
      {1, 7}, {1, 10}, {1.5f, 15}, {0.5f, 10},   {1.5f, 12}, {0.5f, 10}, {2, 7},
      {1, 8}, {1, 12}, {1, 15},    {1, 12},      {2, 10},    {1, 5},     {1, 2},
      {1, 7}, {1, 10}, {1.5f, 15}, {0.5f, 17},   {1.5f, 19}, {0.5f, 17}, {2, 14},
      {1, 12}, {1, 15}, {1, 12},   {1, 8},       {3, 10},    {1, R},
      {1, 15}, {0.5f, 14}, {0.5f, 12}, {2, 7},   {1, 8},     {1, 12},    {2, 15},
      {1, 10}, {1, 7}, {1, 10},    {1, 15},      {1.5f, 14}, {0.5f, 12}, {2, 10},
      {1, 12}, {1, 15}, {1.5f, 19}, {0.5f, 17},  {1, 15},    {1, 12},    {2, 8},
      {1, 5}, {1, 8}, {1, 12},     {1, 17},      {1, 14},    {1, 12},    {1.5f, 10}, {0.5f, R},
  };
  // Counted in beats, and multiplied by the beat length only where a note is made.
  float t = 0;
  for (auto [beats, semi] : tune) {
    if (semi != R) {
      Note lead = N(t * beat, beats * beat * 0.95f, semi, Wave::Triangle, 0.1f, 2.5f);
      lead.vibratoHz = 5;
      lead.vibratoDepth = 0.003f;
      n.push_back(lead);
      // A faint octave above brightens the start of each tune note. It lasts at most 0.6 of a
      // beat, so long notes do not keep it.
      n.push_back(N(t * beat, std::min(beats, 1.0f) * beat * 0.6f, semi + 12, Wave::Sine, 0.03f, 7));
    }
    // Rests advance the time too.
    t += beats;
  }
  return n;
}

}  // namespace

// Twelve semitones double the frequency: -12 gives 220 Hz and 3 (C5) about 523 Hz.
float Semitone(float fromA4) { return 440.0f * std::pow(2.0f, fromA4 / 12.0f); }

std::vector<int16_t> Render(const std::vector<Note>& notes, int rate, float seconds) {
  float end = seconds;
  // The buffer grows to the end of the last note, so with `seconds` at 0 the notes alone set the
  // length.
  for (const Note& n : notes) end = std::max(end, n.start + n.duration);
  size_t frames = static_cast<size_t>(std::ceil(end * rate));
  std::vector<float> mix(frames, 0.0f);
  // A fixed seed makes the same notes give the same samples on every run. Noise notes share it, so
  // reordering them changes their samples.
  uint32_t seed = 0x12345678u;
  for (const Note& n : notes) {
    size_t first = static_cast<size_t>(std::max(0.0f, n.start) * rate);
    size_t count = static_cast<size_t>(n.duration * rate);
    // Phase is counted in cycles and built up sample by sample, so glides and vibrato bend the
    // pitch without jumps in the wave.
    double phase = 0;
    float lp = 0;
    // Coefficient of a one-pole low-pass filter: at a rate of 22050, a cutoff of 1200 Hz gives
    // about 0.29, the share of the distance to the input covered per sample.
    float alpha = n.lowpass > 0 ? 1 - std::exp(-kTau * n.lowpass / rate) : 1;
    for (size_t i = 0; i < count && first + i < frames; ++i) {
      float t = static_cast<float>(i) / rate;
      float u = n.duration > 0 ? t / n.duration : 1;
      float f = n.freqEnd > 0 ? n.freq + (n.freqEnd - n.freq) * u : n.freq;
      if (n.vibratoHz > 0) f *= 1 + n.vibratoDepth * std::sin(kTau * n.vibratoHz * t);
      phase += f / rate;
      phase -= std::floor(phase);
      float p = static_cast<float>(phase);
      float s = 0;
      switch (n.wave) {
        case Wave::Sine: s = std::sin(kTau * p); break;
        case Wave::Triangle: s = 4 * std::fabs(p - 0.5f) - 1; break;
        case Wave::Square: s = p < 0.5f ? 0.8f : -0.8f; break;
        case Wave::Saw: s = 2 * p - 1; break;
        case Wave::Noise:
          seed = seed * 1664525u + 1013904223u;
          // The top 24 bits fit a float exactly and map to -1 up to just below 1.
          s = static_cast<float>(seed >> 8) / static_cast<float>(1u << 24) * 2 - 1;
          break;
      }
      if (n.lowpass > 0) {
        lp += alpha * (s - lp);
        s = lp;
      }
      // Envelope: attack, then exponential decay, and a short fade at the very end (no clicks).
      float env = n.attack > 0 && t < n.attack ? t / n.attack : std::exp(-n.decay * (t - n.attack));
      // The factor 200 makes the fade last the final 5 ms.
      float tail = std::min(1.0f, (n.duration - t) * 200.0f);
      // Swings between 1 - depth and 1, so tremolo only ever lowers the volume.
      float trem = n.tremoloHz > 0 ? 1 - n.tremoloDepth * (0.5f + 0.5f * std::sin(kTau * n.tremoloHz * t)) : 1;
      mix[first + i] += s * n.volume * env * std::max(0.0f, tail) * trem;
    }
  }
  std::vector<int16_t> out(frames);
  for (size_t i = 0; i < frames; ++i) {
    // Loud sums bend towards 1 instead of wrapping: a mix of 1 gives tanh(1.2), about 0.83, or
    // 26677 after scaling.
    float v = std::tanh(mix[i] * 1.2f);  // soft limit
    out[i] = static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32000.0f));
  }
  return out;
}

// Each name here needs a branch in Recipe; without one, Synthesize returns no samples for it.
std::vector<std::string> SoundNames() {
  std::vector<std::string> names = {"WinGame", "CorrectWord", "WrongWord", "HiddenWord", "SpecialWord", "singlecoin",
                                    "Bonus", "Hint", "Rocket", "Bullseye", "click", "noclick", "chest", "unlock",
                                    "Reward", "RuletaTic", "NextLevel", "bee_fly", "bee_coin", "bee_hint",
                                    "PopUp_open", "PopUp_close", "Exp", "coins", "music", "Shuffle"};
  for (int i = 1; i <= 12; ++i) names.push_back("SelectLetter_" + std::to_string(i));
  return names;
}

std::vector<Note> Recipe(const std::string& name) {
  std::vector<Note> n;
  if (name.rfind("SelectLetter_", 0) == 0) {
    // 13 is the length of the prefix. A suffix that is not a number reads as 0 and is clamped to
    // 1.
    int k = std::clamp(std::atoi(name.c_str() + 13), 1, 24);
    // Up the major scale from C5, one step per letter.
    static const int scale[7] = {0, 2, 4, 5, 7, 9, 11};
    // Every seven letters climb an octave: k = 10 gives 3 + 12 + scale[2] = 19, which is E6.
    float semi = C5 + 12 * ((k - 1) / 7) + scale[(k - 1) % 7];
    n.push_back(N(0, 0.16f, semi, Wave::Triangle, 0.45f, 14));
    n.push_back(N(0, 0.1f, semi + 12, Wave::Sine, 0.15f, 20));
  } else if (name == "click") {
    n.push_back(N(0, 0.05f, C6 + 4, Wave::Sine, 0.5f, 60));
    n.push_back(Noise(0, 0.02f, 0.15f, 4000, 150));
  } else if (name == "noclick") {
    n.push_back(N(0, 0.08f, -18, Wave::Square, 0.25f, 12));
    n.push_back(N(0.1f, 0.1f, -21, Wave::Square, 0.25f, 12));
  } else if (name == "CorrectWord") {
    Arpeggio(n, 0, 0.07f, {C5, E5, G5, C6}, 0.35f);
  } else if (name == "WrongWord") {
    Note a = Glide(0, 0.32f, 260, 170, Wave::Square, 0.22f, 3);
    a.lowpass = 1200;
    n.push_back(a);
    // The 2 Hz offset from the first glide makes the two waves drift against each other, for a
    // rougher sound.
    Note b = Glide(0, 0.32f, 262, 172, Wave::Saw, 0.12f, 3);
    b.lowpass = 900;
    n.push_back(b);
  } else if (name == "HiddenWord") {
    Arpeggio(n, 0, 0.06f, {E6, G6, B6, E6 + 12}, 0.22f, 0.25f);
  } else if (name == "SpecialWord") {
    Arpeggio(n, 0, 0.08f, {C5, E5, G5, C6, E6, G6}, 0.3f, 0.4f);
  } else if (name == "singlecoin" || name == "coins" || name == "bee_coin") {
    float up = name == "bee_coin" ? 5 : 0;
    n.push_back(N(0, 0.07f, B5 + up, Wave::Square, 0.18f, 2));
    // Starts just as the first note ends, so the pair sounds as one upward jump.
    n.push_back(N(0.07f, 0.3f, E6 + up, Wave::Square, 0.18f, 9));
  } else if (name == "Bonus") {
    // The two-note coin figure three times, 0.08 s apart and two semitones higher each time.
    for (int i = 0; i < 3; ++i) {
      n.push_back(N(i * 0.08f, 0.07f, B5 + i * 2, Wave::Square, 0.15f, 2));
      n.push_back(N(i * 0.08f + 0.07f, 0.2f, E6 + i * 2, Wave::Square, 0.15f, 10));
    }
  } else if (name == "Hint" || name == "bee_hint") {
    Note sweep = Glide(0, 0.35f, 600, 1500, Wave::Sine, 0.3f, 3);
    sweep.vibratoHz = 12;
    sweep.vibratoDepth = 0.02f;
    n.push_back(sweep);
    Arpeggio(n, 0.15f, 0.05f, {G6, B6, E6 + 12}, 0.12f, 0.2f);
  } else if (name == "Rocket") {
    n.push_back(Noise(0, 0.6f, 0.5f, 1500, 3));
    n.push_back(Glide(0, 0.6f, 180, 900, Wave::Saw, 0.12f, 2));
    Bell(n, 0.45f, 0.4f, E6, 0.2f);
  } else if (name == "Shuffle") {
    // The tiles swirl in and out: a soft whoosh down and up again, with two light ticks.
    n.push_back(Noise(0, 0.45f, 0.28f, 2200, 4));
    n.push_back(Glide(0, 0.22f, 520, 260, Wave::Triangle, 0.16f, 3));
    // Picks up at 260 Hz, where the first glide ends.
    n.push_back(Glide(0.22f, 0.26f, 260, 620, Wave::Triangle, 0.16f, 3));
    n.push_back(N(0.2f, 0.05f, C6, Wave::Sine, 0.22f, 40));
    n.push_back(N(0.46f, 0.05f, C6 + 7, Wave::Sine, 0.22f, 40));
  } else if (name == "Bullseye") {
    n.push_back(Glide(0, 0.12f, 160, 60, Wave::Sine, 0.6f, 12));
    n.push_back(Noise(0, 0.06f, 0.3f, 2500, 40));
    Bell(n, 0.08f, 0.5f, A5, 0.25f);
  } else if (name == "chest") {
    Note creak = Glide(0, 0.35f, 110, 160, Wave::Saw, 0.18f, 2);
    creak.lowpass = 700;
    creak.vibratoHz = 25;
    creak.vibratoDepth = 0.05f;
    n.push_back(creak);
    Arpeggio(n, 0.3f, 0.06f, {C6, E6, G6, C6 + 12}, 0.2f, 0.4f);
  } else if (name == "unlock") {
    n.push_back(Noise(0, 0.03f, 0.4f, 5000, 100));
    n.push_back(Noise(0.09f, 0.03f, 0.4f, 3000, 100));
    Bell(n, 0.14f, 0.6f, E6, 0.3f);
  } else if (name == "Reward") {
    Arpeggio(n, 0, 0.09f, {G4, C5, E5, G5}, 0.3f, 0.2f);
    // 0.36 s is the next step after four of 0.09 s, so the long bell lands in rhythm.
    Bell(n, 0.36f, 0.6f, C6, 0.3f, 3);
  } else if (name == "RuletaTic") {
    n.push_back(Noise(0, 0.015f, 0.5f, 6000, 200));
    n.push_back(N(0, 0.02f, C6 + 12, Wave::Sine, 0.2f, 120));
  } else if (name == "NextLevel") {
    n.push_back(Noise(0, 0.35f, 0.2f, 2500, 5));
    n.push_back(Glide(0, 0.35f, 300, 900, Wave::Sine, 0.2f, 2));
    for (float s : {C5, E5, G5}) n.push_back(N(0.3f, 0.6f, s, Wave::Triangle, 0.16f, 3));
  } else if (name == "WinGame") {
    Arpeggio(n, 0, 0.12f, {G4, C5, E5}, 0.3f, 0.1f);
    // The chord enters at 0.36 s, right after three arpeggio steps of 0.12 s.
    for (float s : {G5, C5, E5, C6}) n.push_back(N(0.36f, 0.9f, s, Wave::Triangle, 0.18f, 2));
    Bell(n, 0.36f, 0.9f, C6, 0.25f, 2);
  } else if (name == "bee_fly") {
    Note buzz = Glide(0, 0.7f, 210, 260, Wave::Saw, 0.2f, 1.5f);
    buzz.lowpass = 1400;
    // Wobbles this fast are heard as a buzz, not as separate swings.
    buzz.vibratoHz = 28;
    buzz.vibratoDepth = 0.04f;
    buzz.tremoloHz = 30;
    buzz.tremoloDepth = 0.4f;
    buzz.attack = 0.05f;
    n.push_back(buzz);
  } else if (name == "PopUp_open") {
    n.push_back(Glide(0, 0.14f, 380, 820, Wave::Sine, 0.4f, 8));
  } else if (name == "PopUp_close") {
    n.push_back(Glide(0, 0.14f, 820, 380, Wave::Sine, 0.35f, 8));
  } else if (name == "Exp") {
    Arpeggio(n, 0, 0.04f, {G6, B6, D5 + 24}, 0.14f, 0.15f);
  } else if (name == "music") {
    return Music();
  }
  return n;
}

std::vector<int16_t> Synthesize(const std::string& name, int rate) {
  std::vector<Note> notes = Recipe(name);
  if (notes.empty()) return {};
  // The music is an exact number of beats long, so it loops without a gap or a jump.
  float seconds = name == "music" ? kMusicBars * 4 * 60.0f / kMusicBpm : 0;
  std::vector<int16_t> out = Render(notes, rate, seconds);
  // Render rounds up and follows the last note, so the music is trimmed to exactly 40 s: 882000
  // samples at a rate of 22050.
  if (seconds > 0) out.resize(static_cast<size_t>(seconds * rate));
  return out;
}

}  // namespace eng::synth
