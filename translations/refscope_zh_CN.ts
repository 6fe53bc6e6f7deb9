<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="zh_CN">
<context>
    <name>AlertRulesDialog</name>
    <message>
        <source>变化提醒</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>列表：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>下降超过：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>下降超过（数量）：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>上升超过：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>上升超过（数量）：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>变为被拦截</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>变为失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>降为 0</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>不发送</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>通用 JSON</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>钉钉群机器人</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>企业微信群机器人</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送到：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>网址：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>机器人令牌：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>列表 %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1（%2）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法打开会话：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>留空则保留已保存的令牌</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>会话中还没有列表。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>网址须以 http:// 或 https:// 开头。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>令牌含有不能保存的字符。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法保存令牌：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请填写机器人的令牌（网址中 access_token= 或 key= 之后的部分）。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法写入会话：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已保存：这个列表不提醒变化。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已保存 %1 条规则。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>不提醒</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ApiKeysDialog</name>
    <message>
        <source>API 密钥</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>用以下接口代替网页查询（需要各自的 API 密钥）:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 查询 %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已保存（留空则不变）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未设置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>密钥保存在只有您能读取的文件中：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 含有不能保存的字符</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ControlPanel</name>
    <message>
        <source>自动</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>暂停</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>继续</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>运行参数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>网址文件:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>忽略检测:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>域名长度:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>线程数量:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>间隔时间:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>补全www.前缀</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>双引号</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>导出过滤</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>不过滤</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数值项目:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数值范围:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>导入网址</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>开始查询</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[ 更多操作 ]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>更多操作</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>快捷键: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已停止：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数值范围“%1”不是一个有效的数值。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>忽略检测中的“%1”不能是网址的一部分。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>单次查询间隔时间不能小于0秒。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>域名尺寸范围无效！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>线程数量至少大于0。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>代理设置无法使用：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CA 证书文件无法使用：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文本文件 (*.txt);;所有文件 (*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>没有选择网址文件。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已选择网址文件，按“导入网址”读取。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正在查询，不能导入网址。请先停止查询。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>还有正在运行的线程，请等它们结束后再导入网址。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请指定导入文件路径！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>停止查询</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>编码:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>（忽略长度范围外）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>（1~30之间）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>（秒）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>清理重复</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>清理无效</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>导出无效网址</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>导出有效网址</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>导出所有网址</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>导出查询结果</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>重新查询失败项</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正在导入网址，请等导入结束。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正在导入网址，导入结束后才能开始查询。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正在打开会话，请等它打开后再试。</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DesktopApp</name>
    <message>
        <source>文件不存在</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法打开上次的会话：%1

%2

%3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已打开默认会话。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法打开会话：%1

%2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DesktopNotifier</name>
    <message>
        <source>refscope：%1 处变化</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>……另有 %1 处</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DialogParts</name>
    <message>
        <source>确定</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>HistoryChart</name>
    <message>
        <source>选择图中显示的项目</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>对数刻度</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数值相差很大时使用；数值 0 只在表中显示</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>时间</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ImportProgress</name>
    <message>
        <source>正在读取网址...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正在写入会话...</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>%1 拒绝了查询 (%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法启动新的线程。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>打开的文件太多：有的站点未能查询，请减少线程数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正在读取网址...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正在清理重复网址...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>共清理了 %1 个重复网址。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正在删除无效网址...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>共清理了 %1 个无效网址。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正在导出网址...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>共有 %1 个网址的失败项将重新查询。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正在导出列表数据...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>共导出了 %1 条列表数据。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正在导出选中行...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>选中行导出.csv</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>共导出了 %1 条选中行数据。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已取消导出。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>refscope 网站反链批量查询</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>语言(&amp;G)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>界面的语言，重新启动后生效</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>重新启动后生效</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>中文</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件(&amp;F)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>退出(&amp;X)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>退出应用程序</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>查看(&amp;V)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>状态栏(&amp;S)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>显示或隐藏状态栏</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>工具(&amp;T)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>网络设置(&amp;N)...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设置查询所经的代理服务器</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>API 密钥(&amp;K)...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>选择用 API 查询的服务，填写它们的密钥</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>检查服务(&amp;C)...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>用一个知名网站查询每个勾选的项目一次，看服务定义是否仍然有效</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>帮助(&amp;H)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>关于(&amp;A)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>关于</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>就绪</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>0000000/0000000，剩余 000000 秒</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>加载网址列表结束（编码：%1）。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>加载网址列表结束（编码：%1，%2 行含有无法识别的字节）。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>网址文件按 %1 读取时，有 %2 行含有无法识别的字节（已换成替换字符）。

如果文件不是 %1 编码，请在“编码”中选择正确的编码后重新导入。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>加载网址列表结束。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>网址个数: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>线程: 0</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>有效</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无效</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>共导出了 %1 个%2网址。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 秒</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%v/%m，剩余 </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>还有正在运行的线程。确定要退出吗？</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>网络设置已保存: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请先勾选要检查的项目。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>API 设置已保存，下次开始查询时生效。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>关于 refscope</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>refscope %1

批量查询网站的反向链接、收录、新闻和 PR 数值。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>会话数据库可以写入了，请按“继续”接着查询。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>会话服务器无法连接，正在重试……</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>会话服务器已重新连接。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>共享会话出错：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>共享会话已恢复连接。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已打开会话“%1”：共 %2 个网址，有效 %3 个，无效 %4 个。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法写入会话数据库：%1

%2

查询已暂停，已保存的结果不会丢失。%3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请检查与服务器的连接后按“继续”。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请腾出磁盘空间后按“继续”。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法写入会话数据库，查询已暂停。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正在检查...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正在执行...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>暂停运行...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>停止运行！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>执行完毕</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>用户取消了查询。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法启动查询线程，运行已停止。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>线程: %1（上限 %2）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>线程: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>刚刚</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 秒前</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 分钟前</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 完成 %2 行（%3）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>；</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>共享会话：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>定时查询(&amp;S)...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>让会话中的列表按时自动查询：每天、每隔几天或每周几</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>变化提醒(&amp;A)...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数值大幅变化、被拦截或失败时提醒，可发到钉钉或企业微信群</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>有 %1 条变化提醒未能发出（%2），已保存在会话中，下次查询后重发</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>本次查询有 %1 处变化超过了提醒规则</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>变化提醒</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请先打开一个会话。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已取消导入网址。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正在打开会话，请等它打开后再试。</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>NetworkSettingsDialog</name>
    <message>
        <source>不使用代理</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>使用系统代理</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>使用以下代理</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>使用代理列表</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>网络设置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>查询通过哪个代理服务器发出:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>http://主机:端口、socks5://用户名@主机:端口</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>每行一个代理地址</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>地址:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>密码:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>https 信任的 CA 证书文件 (PEM):</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>留空则只信任系统自带的证书</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>使用代理 </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>使用代理列表 </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文本文件 (*.txt);;所有文件 (*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>证书文件 (*.pem *.crt *.cer);;所有文件 (*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CA 证书文件无法使用: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请填写代理地址。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>代理地址无效: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>填写了密码时，代理地址须含用户名，如 http://用户名@主机:端口。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请选择代理列表文件。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>代理列表文件无法使用: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>没有代理地址</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>协议“%1”不是 http、https、socks5 或 socks5h</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>代理地址不能带路径</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IPv6 地址后缺少“]”</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>端口前缺少“:”</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>缺少主机</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>缺少端口（主机:端口）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>“%1”不是 1 到 65535 之间的端口</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>“%1”不是有效的主机名或地址</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>有密码时须有用户名（协议://用户名@主机:端口）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法读取 %1：%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 中没有代理地址</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 第 %2 行：%3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 是一个文件夹</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 中没有 PEM 格式的证书</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>网络设置无法保存: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法写入 </source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QueryKinds</name>
    <message>
        <source>百度外链</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>百度反链</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SEOCHINAZ反链</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>雅虎站长工具（Site Explorer）已于 2011-11-21 关闭</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>谷歌工具栏 PR 已于 2016-04-15 停止提供</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>谷歌新闻不给出结果数，此项从不查询</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>搜搜已于 2013 年 9 月并入搜狗（搜狗新闻仍可查询）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>雅虎中国已于 2013 年关闭</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ReportDialog</name>
    <message>
        <source>导出报告</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>为客户导出查询报告：每个网站最新的数值与变化、各项查询的走势图、失败或被拦截的项。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>（%1）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>分组：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>同时列出自此日以来的变化</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>报告.html 或 报告.pdf</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>选择...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>列表:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>对比日期:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法读取会话：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>会话中还没有网址列表。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>会话中没有这个网址列表。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>这个会话的列表没有分组。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>会话中没有这个分组。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>这个列表还没有查询过。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>-报告.html</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>网页 (*.html);;PDF 文件 (*.pdf)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请选择报告文件。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>报告文件须以 .html 或 .pdf 结尾。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法写入报告：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>报告已导出到 %1。</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ResultFilterBar</name>
    <message>
        <source>任何状态</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>有数值</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>被拦截</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未查询</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>筛选网址</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>只显示网址中含有这段文字的行</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>状态和数值范围针对的项目</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数值</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>最小</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>至</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>最大</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>清除筛选</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>导出只含显示的行</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>筛选时，导出列表数据只写显示的行；不选则写全部行</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>查找网址 (Ctrl+F)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>查找网址</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>在列表中查找网址</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>所有项目</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正在筛选...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>显示 %1 / %2 行</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>共 %1 行</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>找不到含有“%1”的网址。</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ResultView</name>
    <message>
        <source>删除选中行</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>从列表中删除选中的行（可以撤销）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>撤销删除</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>把刚删除的行放回列表</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>查询进行中，不能删除行。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已删除 %1 行，按 Ctrl+Z 撤销。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已恢复 %1 行。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已在浏览器中打开网页。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法在浏览器中打开网页。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>列表菜单</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>打开网页</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>在浏览器中打开对方网站</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>导出选中行</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>历史趋势</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>查看该网址历次查询的数值变化</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>没有选中的行可以复制。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已复制 %1 行。</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ScheduleDialog</name>
    <message>
        <source>一</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>二</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>三</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>四</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>五</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>六</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>日</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>定时查询</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>列表：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>列表名称：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>客户或分组，可空</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>分组：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>查询项目：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>每天</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>每隔几天</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>每周几</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> 天</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>时间：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>下次运行：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消定时</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法打开会话：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>分组：%1（其中所有列表）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已定时：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>尚未定时。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请选择星期几</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>会话中还没有列表：请先导入并查询一次。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请选择星期几。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请勾选至少一个查询项目。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法写入会话：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已保存，并启用了用户定时器 %1。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已保存。这里没有可用的 systemd 用户实例，请把下面几行加入 crontab（crontab -e）：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已保存，但无法安装定时器：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>它没有定时。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已取消定时。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>列表 %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1（%2）</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ScreenshotAutorun</name>
    <message>
        <source>加载网址列表结束</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>执行完毕</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>线程: 0</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ServerSessionDialog</name>
    <message>
        <source>打开服务器会话</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>多台机器共用一个 PostgreSQL 服务器上的会话，一起查询同一个网址列表。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>postgresql://用户名@主机:端口/数据库?session=名称</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>留空时使用 PGPASSWORD 或 ~/.pgpass</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>地址:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>密码:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>地址无法使用：</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ServiceCheckDialog</name>
    <message>
        <source>0（无结果）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>检查服务</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正在用 %1 检查勾选的项目...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>项目</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>服务</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>结果</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>页面已保存：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>（</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>每个仍在服务的项目都读到了结果数。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>有项目没有读到结果数：被拦截的请稍后再试；无法识别的页面已保存在设置文件夹，可据此修改 services.json。</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ServicePanel</name>
    <message>
        <source>服务状态</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>显示或隐藏各服务和代理的状态</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>服务</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>结果</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>被拦截</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>暂缓至</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>状态</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>代理</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>连续失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已暂停</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正常</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已停用</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>可用</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1：完成 %2，失败 %3，被拦截 %4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>本次查询：
</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ServiceSetup</name>
    <message>
        <source>服务定义文件有误，已使用内置定义：

</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法读取 API 密钥：</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SessionMenu</name>
    <message>
        <source>新建会话</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>新建一个空的会话文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>打开会话</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>打开一个会话文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>服务器...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>打开 PostgreSQL 服务器上多台机器共用的会话</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>最近的会话</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>导出历史...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>把每个网址历次查询的数值导出为 CSV 文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>导出报告...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>为客户导出 HTML 或 PDF 报告：最新数值、变化、走势图与失败的项</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>变化</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>每个数值旁显示与上一次查询相比的变化</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>打开会话 %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请先停止查询。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>新会话.db</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>会话文件 (*.db);;所有文件 (*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>地址无法使用：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法打开会话：%1

%2

%3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>仍在使用会话“%1”。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>没有打开的会话，查询结果不会保存。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法打开会话：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>上次的查询没有正常结束（会话：%1）。
还有 %2 个网址没有查完，要继续查询吗？</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法导出历史：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>共导出了 %1 条历史数据。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>没有可以比较的上一次查询。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>历史趋势 - </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>默认会话</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>会话中的列表</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未分组</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>列表 %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1（%2 行）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>在表格中显示这个列表和它最近一次查询的结果</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法读取这个列表：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>（还没有列表）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正在打开会话，请等它打开后再试。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正在打开会话...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已取消打开会话。%1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SideBar</name>
    <message>
        <source>侧边栏</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>侧边拦(&amp;L)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WidgetPrompter</name>
    <message>
        <source>确定</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>另存为</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>打开</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
