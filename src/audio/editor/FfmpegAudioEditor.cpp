#include "FfmpegAudioEditor.h"

#include "AudioDecoder.h"
#include "FormatText.h"

FfmpegAudioEditor::FfmpegAudioEditor(QObject* parent)
    : AudioEditor(parent), view_(std::make_unique<QWidget>()) {
    view_->setObjectName(QStringLiteral("AudioEditor"));
    view_->setAccessibleName(QStringLiteral("Golfvorm"));
}

FfmpegAudioEditor::~FfmpegAudioEditor() = default;

QWidget* FfmpegAudioEditor::view() {
    return view_.get();
}

bool FfmpegAudioEditor::LoadFile(const QString& path) {
    frames_ = 0;
    sampleRate_ = 0;
    std::string error;
    const auto decoder = audio::AudioDecoder::open(path.toStdString(), error);
    if (!decoder) {
        description_ = QString::fromStdString(error);
        return false;
    }
    const audio::LengthEstimate length = audio::estimateLength(decoder->info());
    frames_ = length.frames;
    sampleRate_ = decoder->info().sampleRate;
    description_ = audio::describeFormat(decoder->info(), frames_, length.shorterThanClaimed);
    return true;
}

void FfmpegAudioEditor::Play(int) {}
void FfmpegAudioEditor::Stop() {}
void FfmpegAudioEditor::ZoomIn() {}
void FfmpegAudioEditor::ZoomOut() {}
void FfmpegAudioEditor::ZoomFull() {}

SaveResult FfmpegAudioEditor::SaveSelectionAs(const QString&, bool, int) {
    return {false, QStringLiteral("Er is geen gedeelte geselecteerd.")};
}

int FfmpegAudioEditor::ViewState() const {
    return viewState_;
}
void FfmpegAudioEditor::setViewState(int state) {
    viewState_ = state;
}
int FfmpegAudioEditor::DisplayElementAMode() const {
    return displayElementAMode_;
}
void FfmpegAudioEditor::setDisplayElementAMode(int mode) {
    displayElementAMode_ = mode;
}
int FfmpegAudioEditor::DisplayElementBMode() const {
    return displayElementBMode_;
}
void FfmpegAudioEditor::setDisplayElementBMode(int mode) {
    displayElementBMode_ = mode;
}
QString FfmpegAudioEditor::FormatDescription() const {
    return description_;
}
qint64 FfmpegAudioEditor::Position() const {
    return 0;
}

qint64 FfmpegAudioEditor::ToDisplayTime(qint64 position) const {
    return sampleRate_ > 0 ? position * 1000 / sampleRate_ : 0;
}
