// TwAudioPlugin::SetHostTransport: the host time rules shared by the VST 2.4 and VST 3 adapters.
#include "plugin/host_transport.h"

#include "plugin/audio_plugin.h"

#include <algorithm>
#include <cmath>

void TwAudioPlugin::SetHostTransport(const TwHostTimeReport& report) noexcept {
    if (report.blockStart) {
        transport.refreshTempo = true;
        transport.refreshPosition = true;
        if (!wantsHostTime) {
            return;
        }
        transport.positionJumped = false;
    }
    if (report.hasPosition) {
        position = report.position;
    }
    if (report.hasTempo) {
        tempo = report.tempo;
    }
    if (report.hasTimeSignature) {
        timeSignatureNumerator = report.timeSignatureNumerator;
        timeSignatureDenominator = report.timeSignatureDenominator;
    }
    if (report.hasBarStart) {
        // The bar start snaps to a grid of 1/q quarter note, q = denominator / 4 (at least 1):
        // 6/8 to half quarter notes, 3/4 and 2/2 to whole ones.
        const int q = std::max(report.timeSignatureDenominator / 4, 1);
        barStart = std::floor(q * report.barStart + 0.5) / q;
    }
    if (!report.blockStart) {
        return;
    }
    if (report.loopActive && report.loopEnd - TwLoopTolerance > report.loopStart) {
        loopStart = report.loopStart;
        loopEnd = report.loopEnd;
    } else {
        loopStart = -1.0;
        loopEnd = -1.0;
    }
    const bool wasPlaying = transport.playing;
    if (report.playing) {
        if (std::fabs(lastSongPosition - position) > TwPositionJumpQuarterNotes) {
            transport.positionJumped = true;
        } else {
            transport.playing = true;
        }
        lastSongPosition = position;
    } else {
        transport.playing = false;
    }
    transport.transportChanged = transport.playing != wasPlaying;
}

void TwAudioPlugin::ResetHostTransport() noexcept {
    lastSongPosition = 0.0;
}
