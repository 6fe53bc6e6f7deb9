#include "core/querykind.h"

#include "core/textutil.h"

namespace QueryKinds {

const QString &itemList()
{
    static const QString list = QStringLiteral(
        "不过滤,google.com.hk,baidu.com,sitemap.cn.yahoo.com,sogou.com,yahoo.com,PR,百度反链,"
        "news.baidu.com,news.google.com.hk,news.sogou.com,news.soso.com,news.cn.yahoo.com,"
        "SEOCHINAZ反链");
    return list;
}

QString item(int i)
{
    return TextUtil::field(itemList(), QLatin1Char(','), i);
}

} // namespace QueryKinds
