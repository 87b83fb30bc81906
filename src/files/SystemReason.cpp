#include "files/SystemReason.h"

#include <cerrno>

std::string systemReason(int errnum) {
    switch (errnum) {
    case ENOSPC:
        return "de schijf is vol";
#ifdef EDQUOT
    case EDQUOT:
        return "de schijfruimte die deze gebruiker mag gebruiken is op";
#endif
    case EFBIG:
        return "het bestand wordt te groot voor dit bestandssysteem";
    case EACCES:
        return "geen toegang";
    case EPERM:
        return "dat is niet toegestaan";
    case EROFS:
        return "de schijf is alleen-lezen";
    case ENOENT:
        return "het bestand of de map bestaat niet";
    case EISDIR:
        return "het is een map";
    case ENOTDIR:
        return "een deel van het pad is geen map";
    case EIO:
        return "de schijf of het apparaat gaf een lees- of schrijffout";
    case ENAMETOOLONG:
        return "de naam is te lang";
    case EEXIST:
        return "het bestand bestaat al";
    case EXDEV:
        return "het doel ligt op een ander bestandssysteem";
    case EMFILE:
    case ENFILE:
        return "er zijn te veel bestanden tegelijk open";
    case ENOTEMPTY:
        return "de map is niet leeg";
    case EBUSY:
    case ETXTBSY:
        return "het bestand is in gebruik";
    case ELOOP:
        return "te veel symbolische koppelingen achter elkaar";
    case ENOMEM:
        return "er is niet genoeg geheugen";
    case EPIPE:
        return "de ontvanger leest niet meer";
    case EBADF:
        return "het bestand is niet (meer) open";
    case ENXIO:
    case ENODEV:
        return "het apparaat is er niet";
    case EINVAL:
        return "het bestandssysteem staat deze bewerking niet toe";
    case 0:
        return "onbekende fout";
    default:
        return "systeemfout " + std::to_string(errnum);
    }
}

std::string systemReason(const std::error_code& error) {
    if (error.category() == std::generic_category() || error.category() == std::system_category())
        return systemReason(error.value());
    return "systeemfout";
}

QString systemReasonText(int errnum) {
    return QString::fromStdString(systemReason(errnum));
}

QString systemReasonText(const std::error_code& error) {
    return QString::fromStdString(systemReason(error));
}
