// What the CD dialogs may use of the CD writer window: the writer, the error flag and the
// disc procedures. The window implements it; every dialog gets it through its constructor,
// together with the services it talks to the user and the clock through.
#pragma once

#include <QString>

class CdWriter;
class Clock;
class DialogRunner;
class MessageService;

class CdWriterHost {
public:
    virtual ~CdWriterHost() = default;

    virtual CdWriter& pWriter() = 0;
    // True once the writer raised ErrorEx since the flag was last cleared.
    virtual bool errOperation() const = 0;
    virtual void setErrOperation(bool value) = 0;

    virtual void RefreshDiscInfo() = 0;
    virtual QString DiscMediaTypeString() const = 0;
    virtual QString CdStatusString() const = 0;
    virtual bool flDiscErasable() const = 0;
    virtual bool flNoDisc() const = 0;
    virtual bool flMediaUnrecognized() const = 0;
    virtual void EraseDisc() = 0;
    virtual bool DiscWritable() = 0;
    // Called by the write dialog when a write ended well. While a set of discs is being
    // written this asks for the next disc, checks it and puts its tracks in the writer:
    // true when the dialog is to write it now; false when there is no next disc or the user
    // stopped the set.
    virtual bool NextDiscOfSet() = 0;
};

// The services every CD window and dialog is built with.
struct CdServices {
    MessageService& messages;
    Clock& clock;
    DialogRunner& dialogs;
};
