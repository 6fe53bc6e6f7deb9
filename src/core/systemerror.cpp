#include "core/systemerror.h"

#include <cerrno>

int SystemError::last()
{
    return errno;
}

QString SystemError::reason(int code, const QString &fallback)
{
    switch (code) {
    case ENOSPC:
        return QStringLiteral("磁盘空间不足");
#ifdef EDQUOT
    case EDQUOT:
        return QStringLiteral("超出磁盘配额");
#endif
    case EIO:
        return QStringLiteral("输入/输出错误（设备或磁盘读写失败）");
    case EACCES:
    case EPERM:
        return QStringLiteral("没有访问权限");
    case EROFS:
        return QStringLiteral("只读文件系统");
    case EFBIG:
        return QStringLiteral("文件太大");
    case ENOENT:
        return QStringLiteral("文件或文件夹不存在");
    case ENOTDIR:
        return QStringLiteral("路径中的某一项不是文件夹");
    case EISDIR:
        return QStringLiteral("这是一个文件夹");
    case EPIPE:
        return QStringLiteral("管道的读取端已关闭");
    case ENAMETOOLONG:
        return QStringLiteral("文件名太长");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("打开的文件太多");
    case ENXIO:
    case ENODEV:
        return QStringLiteral("设备不存在");
    case EBUSY:
        return QStringLiteral("设备或文件正忙");
    default:
        break;
    }
    if (fallback.isEmpty())
        return QStringLiteral("未知错误（%1）").arg(code);
    return fallback;
}
