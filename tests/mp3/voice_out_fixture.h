#pragma once

#include <QString>

#include "mocks/temp_program_folder.h"
#include "platform/ini_file.h"
#include "test_sounds.h"
#include "word_course.h"

namespace qv::test {

// The `VoiceOut` position on the fixture book's lesson `lesson`, in order, writing to `outPath`,
// and the program folder's lead-in and gap silences (`leadInMs`, `gapMs`) and its ok.wav.
inline void PrepareVoiceOut(IniFile& settings, const TempProgramFolder& home, const QString& lesson,
                            const QString& outPath, int leadInMs, int gapMs) {
    settings.writeString("VoiceOut", "cBookName", kFixtureBook);
    settings.writeString("VoiceOut", "cUnitName", kFixtureUnit);
    settings.writeString("VoiceOut", "cLessonName", lesson);
    settings.writeBool("VoiceOut", "RandomOrder", false);
    settings.writeString("VoiceOut", "OutPath", outPath);
    const auto silence = [](int ms) { return mp3Bytes(sineTone(44100, 2, ms, 100, 0.0f)); };
    home.writeFile("MuteData/1.MP3", silence(leadInMs));
    home.writeFile("MuteData/2.MP3", silence(gapMs));
    home.writeFile("ok.wav", wavBytes(sineTone(44100, 1, 100, 800)));
}

}  // namespace qv::test
