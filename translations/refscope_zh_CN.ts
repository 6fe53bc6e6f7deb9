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
    <name>AlertText</name>
    <message>
        <source>下降超过 %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>上升超过 %1</source>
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
        <source>%1 %2：%3 → %4（%5）</source>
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
    <name>BatchOptions</name>
    <message>
        <source>--kinds: &quot;%1&quot; is not a query kind 1..13</source>
        <translation>--kinds：“%1”不是查询项目 1..13</translation>
    </message>
    <message>
        <source>%1: &quot;%2&quot; is not a number</source>
        <translation>%1：“%2”不是数字</translation>
    </message>
    <message>
        <source>%1: &quot;%2&quot; cannot be negative</source>
        <translation>%1：“%2”不能为负数</translation>
    </message>
    <message>
        <source>%1 must be at least 1</source>
        <translation>%1 至少为 1</translation>
    </message>
    <message>
        <source>--length: &quot;%1&quot; is not MIN-MAX</source>
        <translation>--length：“%1”不是 最小-最大</translation>
    </message>
    <message>
        <source>--filter: &quot;%1&quot; is not ITEM:MIN-MAX with ITEM 0..13</source>
        <translation>--filter：“%1”不是 项目:最小-最大（项目为 0..13）</translation>
    </message>
    <message>
        <source>--filter: the %1 &quot;%2&quot; is not a whole number of at most 63 bits</source>
        <translation>--filter：%1“%2”不是最多 63 位的整数</translation>
    </message>
    <message>
        <source>lower bound</source>
        <translation>下限</translation>
    </message>
    <message>
        <source>upper bound</source>
        <translation>上限</translation>
    </message>
    <message>
        <source>--encoding: &quot;%1&quot; is not auto, gbk or utf-8</source>
        <translation>--encoding：“%1”不是 auto、gbk 或 utf-8</translation>
    </message>
    <message>
        <source>--output-encoding: &quot;%1&quot; is not gbk or utf-8</source>
        <translation>--output-encoding：“%1”不是 gbk 或 utf-8</translation>
    </message>
    <message>
        <source>--proxy and --proxy-list exclude each other</source>
        <translation>--proxy 和 --proxy-list 不能同时使用</translation>
    </message>
    <message>
        <source>--proxy: </source>
        <translation>--proxy：</translation>
    </message>
    <message>
        <source>--report: &quot;%1&quot; is not a .html or .pdf file</source>
        <translation>--report：“%1”不是 .html 或 .pdf 文件</translation>
    </message>
    <message>
        <source>--since: &quot;%1&quot; is not a date YYYY-MM-DD</source>
        <translation>--since：“%1”不是 YYYY-MM-DD 格式的日期</translation>
    </message>
    <message>
        <source>--schedule: </source>
        <translation>--schedule：</translation>
    </message>
    <message>
        <source>--alert: </source>
        <translation>--alert：</translation>
    </message>
    <message>
        <source>--webhook: not TEMPLATE=URL with TEMPLATE generic, dingtalk or wecom and an http:// or https:// URL</source>
        <translation>--webhook：不是 模板=网址（模板为 generic、dingtalk 或 wecom，网址以 http:// 或 https:// 开头）</translation>
    </message>
    <message>
        <source>-o takes one site file</source>
        <translation>-o 只能用于一个网址文件</translation>
    </message>
    <message>
        <source>option %1 needs a value</source>
        <translation>选项 %1 需要一个值</translation>
    </message>
    <message>
        <source>unknown option %1</source>
        <translation>未知选项 %1</translation>
    </message>
    <message>
        <source>--since must go with --report FILE</source>
        <translation>--since 须与 --report 文件 一起使用</translation>
    </message>
    <message>
        <source>--report needs --session FILE</source>
        <translation>--report 需要 --session 文件</translation>
    </message>
    <message>
        <source>--list and --group exclude each other</source>
        <translation>--list 和 --group 不能同时使用</translation>
    </message>
    <message>
        <source>--schedule, --unschedule, --run-due, --alert and --webhook need --session FILE</source>
        <translation>--schedule、--unschedule、--run-due、--alert 和 --webhook 需要 --session 文件</translation>
    </message>
    <message>
        <source>--schedule, --unschedule, --run-due, --alert and --webhook take no sites and no --resume</source>
        <translation>--schedule、--unschedule、--run-due、--alert 和 --webhook 不接受网址，也不接受 --resume</translation>
    </message>
    <message>
        <source>--resume needs --session FILE</source>
        <translation>--resume 需要 --session 文件</translation>
    </message>
    <message>
        <source>Usage: refscope-batch [options] SITE...
       refscope-batch [options] SITES.txt [-o RESULTS.csv]
       refscope-batch [options] - &lt; sites.txt

Queries every site with the ticked kinds and prints one line per site: the site and the
13 result columns, each in double quotes (empty where not asked, %1 where no count
could be read, %2 where the service refused the query). With -o the lines go to
RESULTS.csv exactly as the window&apos;s result export writes them (GBK, CR LF; a device or
pipe is written, never replaced).

Options (settings not given come from the settings file):
  --kinds LIST        query kinds to run, e.g. 1,2,7 (1..13)
  --threads N         thread count (the first limit is at most 30)
  --interval S        seconds each worker waits after its site
  --deadline S        seconds a whole fetch may take (default 30; 0: no limit)
  --retries N         tries again of a fetch that failed: unreachable, timed out,
                      HTTP 5xx (default 0)
  --service-gap MS    least milliseconds between two requests to one service
                      (default 0); a refusing service is backed off on its own
  --quote             wrap the site in double quotes in query texts
  --www               add a missing &quot;www.&quot; prefix at import
  --ignore WORDS      ignore sites containing any of these words
  --length MIN-MAX    accepted length of the first label
  --filter ITEM:MIN-MAX  write only rows whose column ITEM (1..13) lies in MIN..MAX
  -o, --output FILE   write the result file instead of printing
  --output-encoding E the result file&apos;s encoding: gbk (default) or utf-8 (with BOM)
  --encoding E        the site file&apos;s encoding: auto, gbk or utf-8 (default: as the
                      settings file says, automatic at first; standard input: utf-8)
  --hosts [https://]HOST:PORT  send every service query to this address (an
                      emulator), over http unless https:// is given
  --proxy URL         every query through this proxy: http://, https://, socks5://
                      or socks5h://, HOST:PORT for http; &quot;none&quot; for no proxy,
                      &quot;system&quot; for the environment&apos;s (http_proxy, ...)
  --proxy-list FILE   a proxy per site from FILE in turn (one URL per line); one that
                      fails 3 times in a row is set aside
  --ca-file FILE      trust the certificate authorities of FILE (PEM) for https,
                      in place of libcurl&apos;s bundle (default: the settings file&apos;s
                      cafile, else none); verification is never turned off
  --config FILE       settings file to read (default: $REFSCOPE_CONFIG or
                      ~/.config/refscope/refscope.ini)
  --services FILE     service definitions (JSON) over the built-in ones (default:
                      services.json beside the settings file, when it exists)
  --dump-services     print the definitions in force, in the form FILE takes
  --check-services    ask every ticked kind once for a well-known site and print
                      what came back; a page not recognised is saved beside the
                      settings file (unrecognised-KIND.html); exit status 1 unless
                      every kind still in service read a count
  --secrets-file FILE the API keys the definitions name, NAME=value lines, readable
                      by its owner only (default: secrets beside the settings file);
                      REFSCOPE_SECRET_NAME in the environment wins over the file
  --session FILE.db   keep the sites and every answer, as it arrives, in this session
                      (created when missing); a new run of the sites each time;
                      postgresql://USER@HOST[:PORT]/DB?session=NAME keeps it on a
                      PostgreSQL server (password: in the URL, PGPASSWORD or ~/.pgpass)
  --resume            continue the session&apos;s latest run: query only what it has not
                      answered, with its kinds; the sites come from the session
  --lease SECONDS     a session on a server: the rows this process claims go back to
                      the other processes when it has not renewed them for this long
                      (default: 30)
  --server-wait S     a session on a server: how many seconds a lost server is tried
                      again before the run stops with exit status 4, the sites done
                      written (default: 300)
  --report FILE       write a report of the session for clients and stop: FILE.html
                      (one file, charts inline) or FILE.pdf; per site the latest
                      counts and their change, a chart per kind, what failed
  --list NAME_OR_ID   the report&apos;s list: its id, name or site file&apos;s name (default:
                      the list imported last); with sites: the imported list&apos;s name;
                      else the list the schedule and alert options set
  --group NAME        the report covers every list of this group; with sites: the
                      list&apos;s group (a client); with --schedule and no --list: the
                      schedule runs every list of the group
  --since YYYY-MM-DD  the report also gives the change since this day

Schedules and change alerts (with --session):
  --schedule WHEN     run the list by the clock: &quot;daily HH:MM&quot;, &quot;every N days
                      HH:MM&quot; or &quot;mon,wed,fri HH:MM&quot;, with --kinds (default: the
                      ticked kinds); installs a systemd user timer, or prints the
                      crontab lines to add where there is no user systemd
  --unschedule        the list (or --group) runs by the clock no more
  --run-due           run every list whose time has come, each as a new run, then
                      exit (what the timer calls); a session another process has
                      open is left alone with exit status 0
  --alert RULE        a change the list&apos;s runs tell (each time given; replaces the
                      list&apos;s rules): &quot;fall N&quot;, &quot;fall N%&quot;, &quot;rise N&quot;, &quot;rise N%&quot;,
                      &quot;blocked&quot;, &quot;failed&quot; or &quot;zero&quot;
  --webhook TEMPLATE=URL  post the changes to URL: TEMPLATE generic (JSON), dingtalk
                      or wecom (their group robots); name the token {secret:NAME}
                      and keep it in the secrets file
  --no-webhook        the list posts no more
  -h, --help          show this help

Ctrl-C (SIGINT) or SIGTERM stops: transfers in flight are aborted, the sites done so
far are written (with -o) and the exit status is 130 or 143; a second Ctrl-C ends at
once.

After a run in a session each cell is compared with its last known value; a change
past one of the list&apos;s rules is written to standard error, one line each
(&quot;refscope-batch: change: ...&quot;), and posted to the list&apos;s webhook.

Exit status: 0 done, 1 the results could not be written, 2 a wrong option or input, 3 a
site could not be finished, 4 the session&apos;s server stayed out of reach, 5 done, and
changes past the rules were found, 6 an alert could not be delivered (it is kept and
sent again by the next run), 130 or 143 a signal.
</source>
        <translation>用法：refscope-batch [选项] 网址...
      refscope-batch [选项] 网址列表.txt [-o 结果.csv]
      refscope-batch [选项] - &lt; 网址列表.txt

用勾选的种类查询每个网址，每个网址输出一行：网址和 13 个结果列，每项用双引号括起
（未查询的为空，读不出数量的为“%1”，服务拒绝查询的为“%2”）。使用 -o 时这些行
写入 结果.csv，与窗口导出结果的写法完全相同（GBK，CR LF；设备或管道只写入，不替换）。

选项（未给出的设置取自设置文件）：
  --kinds LIST        要查询的种类，如 1,2,7（1..13）
  --threads N         线程数（第一个上限最多 30）
  --interval S        每个工作线程查完一个网址后等待的秒数
  --deadline S        一次抓取最多用时的秒数（默认 30；0：不限）
  --retries N         抓取失败后重试的次数：无法连接、超时、HTTP 5xx（默认 0）
  --service-gap MS    对同一服务两次请求之间最少间隔的毫秒数（默认 0）；拒绝查询的
                      服务会单独退避
  --quote             在查询文本中用双引号括起网址
  --www               导入时补全缺少的“www.”前缀
  --ignore WORDS      忽略含有其中任一词的网址
  --length MIN-MAX    第一段域名允许的长度
  --filter ITEM:MIN-MAX  只写出第 ITEM 列（1..13）在 MIN..MAX 之间的行
  -o, --output FILE   写入结果文件，不输出到屏幕
  --output-encoding E 结果文件的编码：gbk（默认）或 utf-8（带 BOM）
  --encoding E        网址文件的编码：auto、gbk 或 utf-8（默认：按设置文件，起初为
                      自动；标准输入：utf-8）
  --hosts [https://]HOST:PORT  把每个服务查询发往这个地址（模拟器），除非写明
                      https://，否则用 http
  --proxy URL         每个查询都经过这个代理：http://、https://、socks5:// 或
                      socks5h://，http 可写 HOST:PORT；“none”不用代理，“system”
                      用环境中的代理（http_proxy 等）
  --proxy-list FILE   依次为每个网址使用 FILE 中的一个代理（每行一个网址）；连续失败
                      3 次的代理被搁置
  --ca-file FILE      https 信任 FILE（PEM）中的证书颁发机构，代替 libcurl 自带的
                      证书包（默认：设置文件的 cafile，否则无）；从不关闭验证
  --config FILE       要读取的设置文件（默认：$REFSCOPE_CONFIG 或
                      ~/.config/refscope/refscope.ini）
  --services FILE     覆盖内置定义的服务定义（JSON）（默认：设置文件旁的
                      services.json，如果存在）
  --dump-services     按 FILE 的格式输出当前生效的定义
  --check-services    用一个知名网址把每个勾选的种类各查询一次，并输出返回的内容；
                      无法识别的页面保存在设置文件旁（unrecognised-KIND.html）；除非
                      每个仍在服务的种类都读到了数量，否则退出状态为 1
  --secrets-file FILE 定义中用到的 API 密钥，每行 NAME=value，只有所有者可读（默认：
                      设置文件旁的 secrets）；环境中的 REFSCOPE_SECRET_NAME 优先于文件
  --session FILE.db   把网址和每个到达的结果保存在这个会话中（不存在时创建）；每次
                      都是这些网址的一次新查询；
                      postgresql://USER@HOST[:PORT]/DB?session=NAME 把会话保存在
                      PostgreSQL 服务器上（密码：写在网址中、PGPASSWORD 或 ~/.pgpass）
  --resume            继续会话最近一次查询：只查询尚未得到结果的，用它的种类；网址
                      来自会话
  --lease SECONDS     服务器上的会话：本进程认领的行在这么久没有续期后交还给其他进程
                      （默认：30）
  --server-wait S     服务器上的会话：失去联系的服务器重试多少秒，之后查询以退出状态
                      4 停止，已完成的网址会写出（默认：300）
  --report FILE       为客户写出会话的报告后停止：FILE.html（一个文件，图表内嵌）或
                      FILE.pdf；每个网址的最新数量及其变化，每个种类一张图表，失败
                      的项目
  --list NAME_OR_ID   报告的列表：编号、名称或网址文件名（默认：最后导入的列表）；
                      给出网址时：导入列表的名称；否则为计划和提醒选项所设的列表
  --group NAME        报告包括这个分组的每个列表；给出网址时：列表的分组（一个
                      客户）；与 --schedule 一起且没有 --list 时：计划运行分组的每个
                      列表
  --since YYYY-MM-DD  报告还给出自这一天以来的变化

计划和变化提醒（需要 --session）：
  --schedule WHEN     按时间运行列表：“daily HH:MM”、“every N days HH:MM”或
                      “mon,wed,fri HH:MM”，使用 --kinds（默认：勾选的种类）；安装
                      systemd 用户定时器，没有用户 systemd 时输出要添加的 crontab 行
  --unschedule        列表（或 --group）不再按时间运行
  --run-due           运行每个到时间的列表，每个作为一次新查询，然后退出（定时器调用
                      的就是它）；另一个进程打开着的会话不动，退出状态为 0
  --alert RULE        列表各次查询要提醒的变化（每次给出都会替换列表的规则）：
                      “fall N”、“fall N%”、“rise N”、“rise N%”、“blocked”、“failed”
                      或“zero”
  --webhook TEMPLATE=URL  把变化发送到 URL：TEMPLATE 为 generic（JSON）、dingtalk
                      或 wecom（它们的群机器人）；令牌写作 {secret:NAME}，保存在
                      密钥文件中
  --no-webhook        列表不再发送
  -h, --help          显示本帮助

Ctrl-C（SIGINT）或 SIGTERM 停止：进行中的传输被中止，已完成的网址会写出（使用 -o
时），退出状态为 130 或 143；再按一次 Ctrl-C 立即结束。

会话中的一次查询之后，每个单元格都与它上次已知的值比较；超过列表某条规则的变化写到
标准错误，每条一行（“refscope-batch: change: ...”），并发送到列表的 webhook。

退出状态：0 完成，1 结果无法写出，2 选项或输入有误，3 有网址未能完成，4 会话的服务器
一直无法连接，5 完成且发现超过规则的变化，6 提醒无法发出（已保存，下次查询时重发），
130 或 143 收到信号。
</translation>
    </message>
</context>
<context>
    <name>BatchReport</name>
    <message>
        <source>cannot read the session</source>
        <translation>无法读取会话</translation>
    </message>
    <message>
        <source>the session holds no site list</source>
        <translation>会话中没有网址列表</translation>
    </message>
    <message>
        <source>the session has no list &quot;%1&quot;</source>
        <translation>会话中没有列表“%1”</translation>
    </message>
    <message>
        <source>--group: this session keeps no list groups (give the lists a group first, or name one list with --list)</source>
        <translation>--group：这个会话没有列表分组（请先给列表分组，或用 --list 指定一个列表）</translation>
    </message>
    <message>
        <source>the session has no group &quot;%1&quot;</source>
        <translation>会话中没有分组“%1”</translation>
    </message>
    <message>
        <source>the lists asked for were never run</source>
        <translation>所指定的列表从未查询过</translation>
    </message>
    <message>
        <source>no session %1</source>
        <translation>没有会话 %1</translation>
    </message>
    <message>
        <source>cannot open the session %1: %2</source>
        <translation>无法打开会话 %1：%2</translation>
    </message>
    <message>
        <source>cannot write the report %1: %2</source>
        <translation>无法写入报告 %1：%2</translation>
    </message>
    <message>
        <source>report written: %1 (%2 lists, %3 sites%4)</source>
        <translation>报告已写入：%1（%2 个列表，%3 个网址%4）</translation>
    </message>
    <message>
        <source>, %1 pages</source>
        <translation>，%1 页</translation>
    </message>
</context>
<context>
    <name>BatchRunner</name>
    <message>
        <source>no such folder</source>
        <translation>文件夹不存在</translation>
    </message>
    <message>
        <source>it is a folder</source>
        <translation>这是一个文件夹</translation>
    </message>
    <message>
        <source>it is the site file</source>
        <translation>这是网址文件本身</translation>
    </message>
    <message>
        <source>refscope-batch: --ignore: &quot;%1&quot; cannot be part of a site</source>
        <translation>refscope-batch: --ignore：“%1”不能是网址的一部分</translation>
    </message>
    <message>
        <source>refscope-batch: cannot create a temporary file</source>
        <translation>refscope-batch: 无法创建临时文件</translation>
    </message>
    <message>
        <source>refscope-batch: cannot read standard input</source>
        <translation>refscope-batch: 无法读取标准输入</translation>
    </message>
    <message>
        <source>refscope-batch: cannot read the site file %1: %2</source>
        <translation>refscope-batch: 无法读取网址文件 %1：%2</translation>
    </message>
    <message>
        <source>refscope-batch: cannot read the site file %1</source>
        <translation>refscope-batch: 无法读取网址文件 %1</translation>
    </message>
    <message>
        <source>refscope-batch: %1</source>
        <translation>refscope-batch: %1</translation>
    </message>
    <message>
        <source>cannot read the service definitions %1</source>
        <translation>无法读取服务定义 %1</translation>
    </message>
    <message>
        <source>%1 names &quot;%2&quot;, which is not one of the API definitions (%3)</source>
        <translation>%1 指定的“%2”不是已有的 API 定义（%3）</translation>
    </message>
    <message>
        <source>cannot read the secrets file %1</source>
        <translation>无法读取密钥文件 %1</translation>
    </message>
    <message>
        <source>the thread count must be at least 1</source>
        <translation>线程数至少为 1</translation>
    </message>
    <message>
        <source>the interval cannot be negative</source>
        <translation>间隔不能为负数</translation>
    </message>
    <message>
        <source>the length range is empty</source>
        <translation>长度范围为空</translation>
    </message>
    <message>
        <source>refscope-batch: </source>
        <translation>refscope-batch: </translation>
    </message>
    <message>
        <source>refscope-batch: no kind is ticked (--kinds LIST)</source>
        <translation>refscope-batch: 没有选择任何查询项目（--kinds 列表）</translation>
    </message>
    <message>
        <source>refscope-batch: cannot write %1: %2</source>
        <translation>refscope-batch: 无法写入 %1：%2</translation>
    </message>
    <message>
        <source>refscope-batch: kind %1 (%2) needs the secret %3: set REFSCOPE_SECRET_%3 or add %3=... to the secrets file</source>
        <translation>refscope-batch: 查询项目 %1（%2）需要密钥 %3：请设置 REFSCOPE_SECRET_%3，或在密钥文件中加入 %3=...</translation>
    </message>
    <message>
        <source>refscope-batch: too many open files: this process ran out of file descriptors; sites it could not ask are left not asked</source>
        <translation>refscope-batch: 打开的文件太多：本进程的文件描述符已用完，无法查询的网址保持未查询</translation>
    </message>
    <message>
        <source>refscope-batch: %1 refused the queries (%2)</source>
        <translation>refscope-batch: %1 拒绝了查询 (%2)</translation>
    </message>
    <message>
        <source>refscope-batch: the open-file limit (%1) leaves room for %2 threads, not %3; running %2</source>
        <translation>refscope-batch: 打开文件数的上限（%1）只够 %2 个线程，而不是 %3 个；以 %2 个线程运行</translation>
    </message>
    <message>
        <source>%1/%2  %3 sites/s  left %4</source>
        <translation>%1/%2  每秒 %3 个网址  剩余 %4</translation>
    </message>
    <message>
        <source>progress: %1/%2 sites done, %3 sites/s, left %4</source>
        <translation>进度：已完成 %1/%2 个网址，每秒 %3 个，剩余 %4</translation>
    </message>
    <message>
        <source>refscope-batch: cannot write the session %1: %2; the run is paused until it can be written</source>
        <translation>refscope-batch: 无法写入会话 %1：%2；查询暂停，直到可以写入</translation>
    </message>
    <message>
        <source>refscope-batch: the session can be written again; the run goes on</source>
        <translation>refscope-batch: 会话又可以写入了，查询继续</translation>
    </message>
    <message>
        <source>refscope-batch: lost the connection to the session server %1 (%2); retrying for up to %3 s, the answers kept meanwhile</source>
        <translation>refscope-batch: 与会话服务器 %1 的连接已断开（%2）；最多重试 %3 秒，期间的结果会保留</translation>
    </message>
    <message>
        <source>refscope-batch: the session server %1 is back; the run goes on</source>
        <translation>refscope-batch: 会话服务器 %1 已恢复，查询继续</translation>
    </message>
    <message>
        <source>refscope-batch: cannot join the run of the session %1: %2</source>
        <translation>refscope-batch: 无法加入会话 %1 的查询：%2</translation>
    </message>
    <message>
        <source>refscope-batch: cannot claim rows: %1; trying again</source>
        <translation>refscope-batch: 无法领取网址：%1；正在重试</translation>
    </message>
    <message>
        <source>refscope-batch: cannot open the list of the session %1: %2</source>
        <translation>refscope-batch: 无法打开会话 %1 的列表：%2</translation>
    </message>
    <message>
        <source>refscope-batch: no session %1 to resume</source>
        <translation>refscope-batch: 没有可继续的会话 %1</translation>
    </message>
    <message>
        <source>refscope-batch: cannot open the session %1: %2</source>
        <translation>refscope-batch: 无法打开会话 %1：%2</translation>
    </message>
    <message>
        <source>refscope-batch: cannot write the session %1: %2</source>
        <translation>refscope-batch: 无法写入会话 %1：%2</translation>
    </message>
    <message>
        <source>refscope-batch: the session %1 has no run to resume</source>
        <translation>refscope-batch: 会话 %1 没有可继续的查询</translation>
    </message>
    <message>
        <source>refscope-batch: interrupted; writing the sites done so far</source>
        <translation>refscope-batch: 已中断；正在写出已完成的网址</translation>
    </message>
    <message>
        <source>refscope-batch: the session server %1 was out of reach for %2 s; the run stops: %3 answers could not be stored in the session (the sites done are written; --resume asks what the session lacks)</source>
        <translation>refscope-batch: 会话服务器 %1 已 %2 秒无法连接，查询停止：有 %3 个结果未能存入会话（已完成的网址已写出；--resume 会查询会话缺少的部分）</translation>
    </message>
    <message>
        <source>refscope-batch: %1 answers have not reached the session %2 yet; waiting until it can be written</source>
        <translation>refscope-batch: 还有 %1 个结果未写入会话 %2；等待直到可以写入</translation>
    </message>
    <message>
        <source>refscope-batch: %1 sites not asked: too many open files</source>
        <translation>refscope-batch: %1 个网址未查询：打开的文件太多</translation>
    </message>
    <message>
        <source>refscope-batch: %1 of %2 sites did not finish</source>
        <translation>refscope-batch: %2 个网址中有 %1 个未完成</translation>
    </message>
    <message>
        <source>refscope-batch: cannot write standard output: %1</source>
        <translation>refscope-batch: 无法写入标准输出：%1</translation>
    </message>
    <message>
        <source>refscope-batch: cannot name the list: </source>
        <translation>refscope-batch: 无法命名列表：</translation>
    </message>
    <message>
        <source>refscope-batch: cannot check the changes: </source>
        <translation>refscope-batch: 无法检查变化：</translation>
    </message>
    <message>
        <source>refscope-batch: change: %1	%2	%3 -&gt; %4	%5</source>
        <translation>refscope-batch: 变化：%1	%2	%3 -&gt; %4	%5</translation>
    </message>
    <message>
        <source>refscope-batch: cannot deliver an alert to %1: %2; it is kept in the session and sent again by the next run</source>
        <translation>refscope-batch: 无法向 %1 发送提醒：%2；提醒保留在会话中，下次查询时重新发送</translation>
    </message>
    <message>
        <source>no proxy URL is set</source>
        <translation>没有设置代理地址</translation>
    </message>
</context>
<context>
    <name>ConsoleText</name>
    <message>
        <source>cannot reach the server</source>
        <translation>无法连接服务器</translation>
    </message>
    <message>
        <source>timed out</source>
        <translation>请求超时</translation>
    </message>
    <message>
        <source>page too large</source>
        <translation>页面过大</translation>
    </message>
    <message>
        <source>page not recognised</source>
        <translation>无法识别的页面</translation>
    </message>
    <message>
        <source>verification page</source>
        <translation>验证页面</translation>
    </message>
    <message>
        <source>refused too often; not asked again in this run</source>
        <translation>连续被拒绝，本次运行已暂停查询</translation>
    </message>
    <message>
        <source>the server&apos;s certificate cannot be verified</source>
        <translation>服务器证书无法验证</translation>
    </message>
    <message>
        <source>the service requires JavaScript</source>
        <translation>服务要求启用 JavaScript</translation>
    </message>
    <message>
        <source>the service is gone</source>
        <translation>服务已停止</translation>
    </message>
    <message>
        <source>API key refused</source>
        <translation>API 密钥无效</translation>
    </message>
    <message>
        <source>API quota used up</source>
        <translation>API 配额已用完</translation>
    </message>
    <message>
        <source>no API key set</source>
        <translation>未设置 API 密钥</translation>
    </message>
    <message>
        <source>no space left on the disk</source>
        <translation>磁盘空间不足</translation>
    </message>
    <message>
        <source>disk quota exceeded</source>
        <translation>超出磁盘配额</translation>
    </message>
    <message>
        <source>input/output error (the device or disk failed to read or write)</source>
        <translation>输入/输出错误（设备或磁盘读写失败）</translation>
    </message>
    <message>
        <source>permission denied</source>
        <translation>没有访问权限</translation>
    </message>
    <message>
        <source>read-only file system</source>
        <translation>只读文件系统</translation>
    </message>
    <message>
        <source>file too large</source>
        <translation>文件太大</translation>
    </message>
    <message>
        <source>no such file or folder</source>
        <translation>文件或文件夹不存在</translation>
    </message>
    <message>
        <source>a part of the path is not a folder</source>
        <translation>路径中的某一项不是文件夹</translation>
    </message>
    <message>
        <source>this is a folder</source>
        <translation>这是一个文件夹</translation>
    </message>
    <message>
        <source>the reading end of the pipe is closed</source>
        <translation>管道的读取端已关闭</translation>
    </message>
    <message>
        <source>file name too long</source>
        <translation>文件名太长</translation>
    </message>
    <message>
        <source>too many open files</source>
        <translation>打开的文件太多</translation>
    </message>
    <message>
        <source>no such device</source>
        <translation>设备不存在</translation>
    </message>
    <message>
        <source>device or file busy</source>
        <translation>设备或文件正忙</translation>
    </message>
    <message>
        <source>unknown error (%1)</source>
        <translation>未知错误（%1）</translation>
    </message>
    <message>
        <source>cannot open the file %1 (missing or locked)</source>
        <translation>文件不存在或被锁定！

%1</translation>
    </message>
    <message>
        <source>cannot read the file %1: %2</source>
        <translation>无法读取文件：%1
%2</translation>
    </message>
    <message>
        <source>cannot read the file %1: file too large (over %2 bytes, at most %3)</source>
        <translation>无法读取文件：%1
文件太大（%2 字节以上，最多 %3 字节）</translation>
    </message>
    <message>
        <source>cannot write the file %1: %2</source>
        <translation>无法写入文件：%1
%2</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1：%2</translation>
    </message>
    <message>
        <source>the session is in use by another process (%1, PID %2)</source>
        <translation>会话正被另一个程序使用（%1，进程号 %2）</translation>
    </message>
    <message>
        <source>cannot create the lock file %1</source>
        <translation>无法创建锁文件 %1</translation>
    </message>
    <message>
        <source>adding a site list</source>
        <translation>添加网址列表时</translation>
    </message>
    <message>
        <source>reading the site lists</source>
        <translation>读取网址列表时</translation>
    </message>
    <message>
        <source>reading the site list</source>
        <translation>读取这个网址列表时</translation>
    </message>
    <message>
        <source>saving the deletions</source>
        <translation>保存删除时</translation>
    </message>
    <message>
        <source>reading the runs</source>
        <translation>读取查询记录时</translation>
    </message>
    <message>
        <source>reading the earlier runs</source>
        <translation>读取以前的查询时</translation>
    </message>
    <message>
        <source>reading the answers</source>
        <translation>读取查询结果时</translation>
    </message>
    <message>
        <source>starting a run</source>
        <translation>开始查询时</translation>
    </message>
    <message>
        <source>ending the run</source>
        <translation>结束查询时</translation>
    </message>
    <message>
        <source>continuing the run</source>
        <translation>继续查询时</translation>
    </message>
    <message>
        <source>writing the answers</source>
        <translation>写入查询结果时</translation>
    </message>
    <message>
        <source>counting the answers</source>
        <translation>统计查询结果时</translation>
    </message>
    <message>
        <source>reading the history</source>
        <translation>读取历史数据时</translation>
    </message>
    <message>
        <source>%1 may be read by others than its owner; it is ignored (chmod 600 makes it usable)</source>
        <translation>%1 可被所有者以外的人读取，已忽略（执行 chmod 600 后可用）</translation>
    </message>
    <message>
        <source>cannot read %1: %2</source>
        <translation>无法读取 %1：%2</translation>
    </message>
    <message>
        <source>%1: line %2 is not NAME=value; it is skipped</source>
        <translation>%1：第 %2 行不是“名称=值”的形式，已跳过</translation>
    </message>
    <message>
        <source>the secret %1 cannot be kept: a name is letters, digits and _, a value has no line break</source>
        <translation>无法保存密钥 %1：名称只能由字母、数字和 _ 组成，值不能含换行</translation>
    </message>
    <message>
        <source>a line break cannot be kept in %1</source>
        <translation>%1 中不能保存换行</translation>
    </message>
    <message>
        <source>cannot remove %1: %2</source>
        <translation>无法删除 %1：%2</translation>
    </message>
    <message>
        <source>cannot write %1: %2</source>
        <translation>无法写入 %1：%2</translation>
    </message>
    <message>
        <source>no proxy URL</source>
        <translation>没有代理地址</translation>
    </message>
    <message>
        <source>the scheme &quot;%1&quot; is not http, https, socks5 or socks5h</source>
        <translation>协议“%1”不是 http、https、socks5 或 socks5h</translation>
    </message>
    <message>
        <source>a proxy URL has no path</source>
        <translation>代理地址不能带路径</translation>
    </message>
    <message>
        <source>no closing &quot;]&quot; after the IPv6 address</source>
        <translation>IPv6 地址后缺少“]”</translation>
    </message>
    <message>
        <source>no &quot;:&quot; before the port</source>
        <translation>端口前缺少“:”</translation>
    </message>
    <message>
        <source>no host</source>
        <translation>缺少主机</translation>
    </message>
    <message>
        <source>no port (host:port)</source>
        <translation>缺少端口（主机:端口）</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a port 1..65535</source>
        <translation>“%1”不是 1 到 65535 之间的端口</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a host name or address</source>
        <translation>“%1”不是有效的主机名或地址</translation>
    </message>
    <message>
        <source>a password needs a user name (scheme://user@host:port)</source>
        <translation>有密码时须有用户名（协议://用户名@主机:端口）</translation>
    </message>
    <message>
        <source>cannot read the proxy list %1: %2</source>
        <translation>无法读取代理列表 %1：%2</translation>
    </message>
    <message>
        <source>%1: no proxy in the file</source>
        <translation>%1 中没有代理地址</translation>
    </message>
    <message>
        <source>no proxy list file is set</source>
        <translation>没有设置代理列表文件</translation>
    </message>
    <message>
        <source>%1:%2: %3</source>
        <translation>%1 第 %2 行：%3</translation>
    </message>
    <message>
        <source>cannot read the CA file %1: a folder</source>
        <translation>无法读取 CA 证书文件 %1：这是一个文件夹</translation>
    </message>
    <message>
        <source>cannot read the CA file %1: %2</source>
        <translation>无法读取 CA 证书文件 %1：%2</translation>
    </message>
    <message>
        <source>the CA file %1 holds no PEM certificate</source>
        <translation>CA 证书文件 %1 中没有 PEM 格式的证书</translation>
    </message>
    <message>
        <source>not a postgresql://user@host/database URL</source>
        <translation>不是 postgresql://用户@主机/数据库 形式的地址</translation>
    </message>
    <message>
        <source>no server named</source>
        <translation>没有指定服务器</translation>
    </message>
    <message>
        <source>no database named</source>
        <translation>没有指定数据库</translation>
    </message>
    <message>
        <source>a session name is small letters, digits and _</source>
        <translation>会话名只能由小写字母、数字和 _ 组成</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is the server&apos;s own schema, not a session name</source>
        <translation>“%1”是服务器自己的模式，不能用作会话名</translation>
    </message>
    <message>
        <source>the session URL</source>
        <translation>会话地址</translation>
    </message>
    <message>
        <source>cannot create the folder %1</source>
        <translation>无法创建文件夹 %1</translation>
    </message>
    <message>
        <source>%1 did not finish</source>
        <translation>%1 没有结束</translation>
    </message>
    <message>
        <source>must be a text</source>
        <translation>须为文本</translation>
    </message>
    <message>
        <source>holds characters GBK cannot write</source>
        <translation>含有 GBK 无法表示的字符</translation>
    </message>
    <message>
        <source>must be printable ASCII without spaces</source>
        <translation>须为不含空格的可打印 ASCII 字符</translation>
    </message>
    <message>
        <source>must be printable ASCII</source>
        <translation>须为可打印 ASCII 字符</translation>
    </message>
    <message>
        <source>must be a list of texts</source>
        <translation>须为文本列表</translation>
    </message>
    <message>
        <source>must not hold an empty text</source>
        <translation>不能含有空文本</translation>
    </message>
    <message>
        <source>must be a list of {&quot;start&quot;: ..., &quot;end&quot;: ..., &quot;outsideScript&quot;: ...}</source>
        <translation>须为 {&quot;start&quot;: ..., &quot;end&quot;: ..., &quot;outsideScript&quot;: ...} 的列表</translation>
    </message>
    <message>
        <source>must be {&quot;host&quot;: ..., &quot;path&quot;: ...} or null</source>
        <translation>须为 {&quot;host&quot;: ..., &quot;path&quot;: ...} 或 null</translation>
    </message>
    <message>
        <source>host and path must be printable ASCII without spaces</source>
        <translation>host 和 path 须为不含空格的可打印 ASCII 字符</translation>
    </message>
    <message>
        <source>must be a text that is not empty</source>
        <translation>须为非空文本</translation>
    </message>
    <message>
        <source>must be &quot;markers&quot;, &quot;pageRank&quot;, &quot;none&quot; or &quot;json&quot;</source>
        <translation>须为 &quot;markers&quot;、&quot;pageRank&quot;、&quot;none&quot; 或 &quot;json&quot;</translation>
    </message>
    <message>
        <source>must be true or false</source>
        <translation>须为 true 或 false</translation>
    </message>
    <message>
        <source>must be &quot;gbk&quot;, &quot;utf-8&quot; or &quot;auto&quot;</source>
        <translation>须为 &quot;gbk&quot;、&quot;utf-8&quot; 或 &quot;auto&quot;</translation>
    </message>
    <message>
        <source>must be a list of HTTP statuses (100 to 999)</source>
        <translation>须为 HTTP 状态码（100 到 999）的列表</translation>
    </message>
    <message>
        <source>must be a list of paths</source>
        <translation>须为路径列表</translation>
    </message>
    <message>
        <source>must be a list of paths that start with &quot;/&quot;</source>
        <translation>须为以“/”开头的路径列表</translation>
    </message>
    <message>
        <source>must be {&quot;since&quot;: ..., &quot;reason&quot;: ...} or null</source>
        <translation>须为 {&quot;since&quot;: ..., &quot;reason&quot;: ...} 或 null</translation>
    </message>
    <message>
        <source>must be &quot;GET&quot; or &quot;POST&quot;</source>
        <translation>须为 &quot;GET&quot; 或 &quot;POST&quot;</translation>
    </message>
    <message>
        <source>must be a list of &quot;Name: value&quot; lines in printable ASCII (without {query})</source>
        <translation>须为可打印 ASCII 的“Name: value”行的列表（不含 {query}）</translation>
    </message>
    <message>
        <source>must be a list of &quot;Name: value&quot; lines</source>
        <translation>须为“Name: value”行的列表</translation>
    </message>
    <message>
        <source>must be a JSON pointer (&quot;/a/0/b&quot;) or empty</source>
        <translation>须为 JSON 指针（&quot;/a/0/b&quot;）或空</translation>
    </message>
    <message>
        <source>must be a list of {&quot;status&quot;: N, &quot;pointer&quot;: ..., &quot;equals&quot;: ..., &quot;reason&quot;: &quot;invalidKey&quot; or &quot;quotaUsed&quot;}</source>
        <translation>须为 {&quot;status&quot;: N, &quot;pointer&quot;: ..., &quot;equals&quot;: ..., &quot;reason&quot;: &quot;invalidKey&quot; 或 &quot;quotaUsed&quot;} 的列表</translation>
    </message>
    <message>
        <source>must be a path on the host: it starts with &quot;/&quot;</source>
        <translation>须为主机上的路径：以“/”开头</translation>
    </message>
    <message>
        <source>path must be a path on the host: it starts with &quot;/&quot;</source>
        <translation>path 须为主机上的路径：以“/”开头</translation>
    </message>
    <message>
        <source>names a secret without a valid name ({secret:NAME})</source>
        <translation>引用的密钥名称无效（{secret:NAME}）</translation>
    </message>
    <message>
        <source>must not be empty when the reader is &quot;json&quot;</source>
        <translation>reader 为 &quot;json&quot; 时不能为空</translation>
    </message>
    <message>
        <source>or body must contain {query}</source>
        <translation>或 body 须含有 {query}</translation>
    </message>
    <message>
        <source>must not be empty when the reader is &quot;markers&quot;</source>
        <translation>reader 为 &quot;markers&quot; 时不能为空</translation>
    </message>
    <message>
        <source>must contain {query}</source>
        <translation>须含有 {query}</translation>
    </message>
    <message>
        <source>must be one of the hosts/ keys (%1)</source>
        <translation>须为 hosts/ 中的一个键（%1）</translation>
    </message>
    <message>
        <source>host must be one of the hosts/ keys</source>
        <translation>host 须为 hosts/ 中的一个键</translation>
    </message>
    <message>
        <source>must not be empty when pageEncoding is &quot;auto&quot;</source>
        <translation>pageEncoding 为 &quot;auto&quot; 时不能为空</translation>
    </message>
    <message>
        <source>must be a list of kinds</source>
        <translation>须为查询项目的列表</translation>
    </message>
    <message>
        <source>every entry needs a kind 1 to 13</source>
        <translation>每一项都须有 1 到 13 的 kind</translation>
    </message>
    <message>
        <source>appears twice</source>
        <translation>出现了两次</translation>
    </message>
    <message>
        <source>unknown field</source>
        <translation>未知字段</translation>
    </message>
    <message>
        <source>missing</source>
        <translation>缺失</translation>
    </message>
    <message>
        <source>not JSON (%1 at byte %2)</source>
        <translation>不是 JSON（第 %2 字节处：%1）</translation>
    </message>
    <message>
        <source>%1: kind %2</source>
        <translation>%1：查询项目 %2</translation>
    </message>
    <message>
        <source>%1, field &quot;%2&quot;</source>
        <translation>%1，字段“%2”</translation>
    </message>
    <message>
        <source>not a refscope session (no schema version)</source>
        <translation>这不是本程序的会话文件。</translation>
    </message>
    <message>
        <source>the session has schema version %1, newer than this program&apos;s</source>
        <translation>会话的格式（第 %1 版）比本程序新，请使用新版程序打开。</translation>
    </message>
    <message>
        <source>the database driver %1 is not installed</source>
        <translation>没有安装数据库驱动 %1。</translation>
    </message>
    <message>
        <source>site list %1 is damaged</source>
        <translation>会话中的网址列表 %1 已损坏。</translation>
    </message>
    <message>
        <source>libcurl could not start</source>
        <translation>libcurl 无法启动</translation>
    </message>
    <message>
        <source>the secret %1 is not set</source>
        <translation>没有设置密钥 %1</translation>
    </message>
    <message>
        <source>HTTP %1</source>
        <translation>接收方回答 HTTP %1</translation>
    </message>
    <message>
        <source>errcode %1: %2</source>
        <translation>机器人拒绝了消息（errcode %1：%2）</translation>
    </message>
    <message>
        <source>cannot send: %1</source>
        <translation>无法发送：%1</translation>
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
        <source>正在处理列表，请等它完成或取消后再导入网址。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正在处理列表，请等它完成或取消后再开始查询。</source>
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
    <name>DueRunner</name>
    <message>
        <source>refscope-batch: </source>
        <translation>refscope-batch: </translation>
    </message>
    <message>
        <source>refscope-batch: no session %1</source>
        <translation>refscope-batch: 没有会话 %1</translation>
    </message>
    <message>
        <source>refscope-batch: the session %1 is in use by another process (a run still going): already running, nothing started</source>
        <translation>refscope-batch: 会话 %1 正被另一个进程使用（查询仍在进行）：已在运行，未开始新的查询</translation>
    </message>
    <message>
        <source>refscope-batch: cannot open the session %1: %2</source>
        <translation>refscope-batch: 无法打开会话 %1：%2</translation>
    </message>
    <message>
        <source>the list &quot;%1&quot; (%2, due %3)</source>
        <translation>列表“%1”（%2，到期 %3）</translation>
    </message>
    <message>
        <source>refscope-batch: cannot read the schedules of %1: %2</source>
        <translation>refscope-batch: 无法读取 %1 的定时设置：%2</translation>
    </message>
    <message>
        <source>refscope-batch: nothing is due; the next run is at %1</source>
        <translation>refscope-batch: 没有到期的查询；下次查询在 %1</translation>
    </message>
    <message>
        <source>refscope-batch: nothing is due</source>
        <translation>refscope-batch: 没有到期的查询</translation>
    </message>
    <message>
        <source>refscope-batch: running </source>
        <translation>refscope-batch: 正在查询 </translation>
    </message>
</context>
<context>
    <name>ExportFileChooser</name>
    <message>
        <source>CSV 文件 (*.csv)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CSV 文件 UTF-8 (*.csv)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CSV 文件，含标题行 (*.csv)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CSV 文件 UTF-8，含标题行 (*.csv)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文本文件 (*.txt)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>所有文件 (*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文本文件 UTF-8 (*.txt)</source>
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
    <name>ListJobProgress</name>
    <message>
        <source>取消</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消正在进行的列表操作，列表和文件保持原样</source>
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
        <source>正在处理列表，请等它完成或取消后再试。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正在排序...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已取消，列表没有改变。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>排序完成。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CA 证书文件无法使用：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>代理设置无法使用：</source>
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
    <name>ReasonText</name>
    <message>
        <source>无法连接服务器</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请求超时</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>页面过大</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法识别的页面</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>验证页面</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>连续被拒绝，本次运行已暂停查询</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>服务器证书无法验证</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>服务要求启用 JavaScript</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>服务已停止</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>API 密钥无效</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>API 配额已用完</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未设置 API 密钥</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>磁盘空间不足</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>超出磁盘配额</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>输入/输出错误（设备或磁盘读写失败）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>没有访问权限</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>只读文件系统</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件太大</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件或文件夹不存在</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>路径中的某一项不是文件夹</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>这是一个文件夹</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>管道的读取端已关闭</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件名太长</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>打开的文件太多</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备不存在</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备或文件正忙</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未知错误（%1）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件不存在或被锁定！

%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法读取文件：%1
%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法读取文件：%1
文件太大（%2 字节以上，最多 %3 字节）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法写入文件：%1
%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>会话正被另一个程序使用（%1，进程号 %2）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法创建锁文件 %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>添加网址列表时</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>读取网址列表时</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>读取这个网址列表时</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存删除时</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>读取查询记录时</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>读取以前的查询时</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>读取查询结果时</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>开始查询时</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>结束查询时</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>继续查询时</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>写入查询结果时</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>统计查询结果时</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>读取历史数据时</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1出错：%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>不是 postgresql://用户@主机/数据库 形式的地址</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>没有指定服务器</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>没有指定数据库</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>会话名只能由小写字母、数字和 _ 组成</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>“%1”是服务器自己的模式，不能用作会话名</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 可被所有者以外的人读取，已忽略（执行 chmod 600 后可用）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1：第 %2 行不是“名称=值”的形式，已跳过</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法保存密钥 %1：名称只能由字母、数字和 _ 组成，值不能含换行</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 中不能保存换行</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法删除文件：%1
%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法创建文件夹 %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 没有结束</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>须为文本</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>含有 GBK 无法表示的字符</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>须为不含空格的可打印 ASCII 字符</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>须为可打印 ASCII 字符</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>须为文本列表</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>不能含有空文本</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>须为 {&quot;start&quot;: ..., &quot;end&quot;: ..., &quot;outsideScript&quot;: ...} 的列表</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>须为 {&quot;host&quot;: ..., &quot;path&quot;: ...} 或 null</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>host 和 path 须为不含空格的可打印 ASCII 字符</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>须为非空文本</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>须为 &quot;markers&quot;、&quot;pageRank&quot;、&quot;none&quot; 或 &quot;json&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>须为 true 或 false</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>须为 &quot;gbk&quot;、&quot;utf-8&quot; 或 &quot;auto&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>须为 HTTP 状态码（100 到 999）的列表</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>须为路径列表</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>须为以“/”开头的路径列表</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>须为 {&quot;since&quot;: ..., &quot;reason&quot;: ...} 或 null</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>须为 &quot;GET&quot; 或 &quot;POST&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>须为可打印 ASCII 的“Name: value”行的列表（不含 {query}）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>须为“Name: value”行的列表</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>须为 JSON 指针（&quot;/a/0/b&quot;）或空</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>须为 {&quot;status&quot;: N, &quot;pointer&quot;: ..., &quot;equals&quot;: ..., &quot;reason&quot;: &quot;invalidKey&quot; 或 &quot;quotaUsed&quot;} 的列表</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>须为主机上的路径：以“/”开头</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>path 须为主机上的路径：以“/”开头</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>引用的密钥名称无效（{secret:NAME}）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>reader 为 &quot;json&quot; 时不能为空</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>或 body 须含有 {query}</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>reader 为 &quot;markers&quot; 时不能为空</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>须含有 {query}</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>须为 hosts/ 中的一个键（%1）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>host 须为 hosts/ 中的一个键</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>pageEncoding 为 &quot;auto&quot; 时不能为空</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>须为查询项目的列表</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>每一项都须有 1 到 13 的 kind</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>出现了两次</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未知字段</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>缺失</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>不是 JSON（第 %2 字节处：%1）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1：查询项目 %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1，字段“%2”</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>这不是本程序的会话文件。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>会话的格式（第 %1 版）比本程序新，请使用新版程序打开。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>没有安装数据库驱动 %1。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>会话中的网址列表 %1 已损坏。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法发送</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法发送：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>没有设置密钥 %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>接收方回答 HTTP %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>机器人拒绝了消息（errcode %1：%2）</source>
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
    <name>ScheduleCommand</name>
    <message>
        <source>refscope-batch: the user timer %1 is enabled</source>
        <translation>refscope-batch: 用户定时器 %1 已启用</translation>
    </message>
    <message>
        <source>refscope-batch: wrote %1 and %2, but no user systemd answers here; add these lines to your crontab (crontab -e):</source>
        <translation>refscope-batch: 已写入 %1 和 %2，但这里没有可用的用户 systemd；请把下面几行加入 crontab（crontab -e）：</translation>
    </message>
    <message>
        <source>refscope-batch: no schedule is left; the user timer %1 is removed (drop any crontab line that runs this session&apos;s --run-due)</source>
        <translation>refscope-batch: 已没有定时设置，用户定时器 %1 已删除（请删除 crontab 中运行本会话 --run-due 的行）</translation>
    </message>
    <message>
        <source>refscope-batch: </source>
        <translation>refscope-batch: </translation>
    </message>
    <message>
        <source>refscope-batch: no session %1</source>
        <translation>refscope-batch: 没有会话 %1</translation>
    </message>
    <message>
        <source>refscope-batch: cannot open the session %1: %2</source>
        <translation>refscope-batch: 无法打开会话 %1：%2</translation>
    </message>
    <message>
        <source>refscope-batch: the session has no list named &quot;%1&quot;</source>
        <translation>refscope-batch: 会话中没有名为“%1”的列表</translation>
    </message>
    <message>
        <source>refscope-batch: the session has no list yet</source>
        <translation>refscope-batch: 会话中还没有列表</translation>
    </message>
    <message>
        <source>refscope-batch: --alert and --webhook set one list: name it with --list</source>
        <translation>refscope-batch: --alert 和 --webhook 只设置一个列表：请用 --list 指定</translation>
    </message>
    <message>
        <source>the group &quot;%1&quot;</source>
        <translation>分组“%1”</translation>
    </message>
    <message>
        <source>the list &quot;%1&quot;</source>
        <translation>列表“%1”</translation>
    </message>
    <message>
        <source>refscope-batch: no kind is ticked (--kinds LIST)</source>
        <translation>refscope-batch: 没有选择任何查询项目（--kinds 列表）</translation>
    </message>
    <message>
        <source>refscope-batch: cannot write the session: </source>
        <translation>refscope-batch: 无法写入会话：</translation>
    </message>
    <message>
        <source>refscope-batch: %1 runs %2; next run %3</source>
        <translation>refscope-batch: %1 %2 查询；下次查询 %3</translation>
    </message>
    <message>
        <source>refscope-batch: %1 has no schedule</source>
        <translation>refscope-batch: %1 没有定时设置</translation>
    </message>
    <message>
        <source>refscope-batch: %1 runs by the clock no more</source>
        <translation>refscope-batch: %1 不再定时查询</translation>
    </message>
    <message>
        <source>refscope-batch: %1 tells: %2</source>
        <translation>refscope-batch: %1 的提醒：%2</translation>
    </message>
    <message>
        <source>refscope-batch: %1 posts no more</source>
        <translation>refscope-batch: %1 不再发送提醒</translation>
    </message>
    <message>
        <source>refscope-batch: %1 posts its changes (%2)</source>
        <translation>refscope-batch: %1 发送变化提醒（%2）</translation>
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
    <message>
        <source>正在处理列表，请等它完成或取消后再试。</source>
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
