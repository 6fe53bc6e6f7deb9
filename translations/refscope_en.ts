<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>AlertRulesDialog</name>
    <message>
        <source>变化提醒</source>
        <translation>Change alerts</translation>
    </message>
    <message>
        <source>列表：</source>
        <translation>List:</translation>
    </message>
    <message>
        <source>下降超过：</source>
        <translation>Falls by more than:</translation>
    </message>
    <message>
        <source>下降超过（数量）：</source>
        <translation>Falls by more than (count):</translation>
    </message>
    <message>
        <source>上升超过：</source>
        <translation>Rises by more than:</translation>
    </message>
    <message>
        <source>上升超过（数量）：</source>
        <translation>Rises by more than (count):</translation>
    </message>
    <message>
        <source>变为被拦截</source>
        <translation>Becomes blocked</translation>
    </message>
    <message>
        <source>变为失败</source>
        <translation>Becomes failed</translation>
    </message>
    <message>
        <source>降为 0</source>
        <translation>Drops to 0</translation>
    </message>
    <message>
        <source>不发送</source>
        <translation>Do not send</translation>
    </message>
    <message>
        <source>通用 JSON</source>
        <translation>Generic JSON</translation>
    </message>
    <message>
        <source>钉钉群机器人</source>
        <translation>DingTalk group robot</translation>
    </message>
    <message>
        <source>企业微信群机器人</source>
        <translation>WeCom group robot</translation>
    </message>
    <message>
        <source>发送到：</source>
        <translation>Send to:</translation>
    </message>
    <message>
        <source>网址：</source>
        <translation>URL:</translation>
    </message>
    <message>
        <source>机器人令牌：</source>
        <translation>Robot token:</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>列表 %1</source>
        <translation>List %1</translation>
    </message>
    <message>
        <source>%1（%2）</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>无法打开会话：</source>
        <translation>Cannot open the session: </translation>
    </message>
    <message>
        <source>留空则保留已保存的令牌</source>
        <translation>empty: keep the saved token</translation>
    </message>
    <message>
        <source>会话中还没有列表。</source>
        <translation>The session has no list yet.</translation>
    </message>
    <message>
        <source>网址须以 http:// 或 https:// 开头。</source>
        <translation>The URL must start with http:// or https://.</translation>
    </message>
    <message>
        <source>令牌含有不能保存的字符。</source>
        <translation>The token holds characters that cannot be saved.</translation>
    </message>
    <message>
        <source>无法保存令牌：</source>
        <translation>Cannot save the token: </translation>
    </message>
    <message>
        <source>请填写机器人的令牌（网址中 access_token= 或 key= 之后的部分）。</source>
        <translation>Enter the robot&apos;s token (what follows access_token= or key= in its URL).</translation>
    </message>
    <message>
        <source>无法写入会话：</source>
        <translation>Cannot write the session: </translation>
    </message>
    <message>
        <source>已保存：这个列表不提醒变化。</source>
        <translation>Saved: this list gives no change alerts.</translation>
    </message>
    <message>
        <source>已保存 %1 条规则。</source>
        <translation>Saved %1 rules.</translation>
    </message>
    <message>
        <source>不提醒</source>
        <translation>Off</translation>
    </message>
</context>
<context>
    <name>AlertText</name>
    <message>
        <source>下降超过 %1</source>
        <translation>falls by more than %1</translation>
    </message>
    <message>
        <source>上升超过 %1</source>
        <translation>rises by more than %1</translation>
    </message>
    <message>
        <source>变为被拦截</source>
        <translation>becomes blocked</translation>
    </message>
    <message>
        <source>变为失败</source>
        <translation>becomes failed</translation>
    </message>
    <message>
        <source>降为 0</source>
        <translation>falls to 0</translation>
    </message>
    <message>
        <source>%1 %2：%3 → %4（%5）</source>
        <translation>%1 %2: %3 → %4 (%5)</translation>
    </message>
</context>
<context>
    <name>ApiKeysDialog</name>
    <message>
        <source>API 密钥</source>
        <translation>API keys</translation>
    </message>
    <message>
        <source>用以下接口代替网页查询（需要各自的 API 密钥）:</source>
        <translation>Use these APIs instead of web pages (each needs its API key):</translation>
    </message>
    <message>
        <source>%1 查询 %2</source>
        <translation>%1 queries %2</translation>
    </message>
    <message>
        <source>已保存（留空则不变）</source>
        <translation>saved (leave empty to keep)</translation>
    </message>
    <message>
        <source>未设置</source>
        <translation>not set</translation>
    </message>
    <message>
        <source>密钥保存在只有您能读取的文件中：</source>
        <translation>The keys are kept in a file only you can read: </translation>
    </message>
    <message>
        <source>%1 含有不能保存的字符</source>
        <translation>%1 holds characters that cannot be saved</translation>
    </message>
</context>
<context>
    <name>BatchOptions</name>
    <message>
        <source>--kinds: &quot;%1&quot; is not a query kind 1..13</source>
        <translation>--kinds: &quot;%1&quot; is not a query kind 1..13</translation>
    </message>
    <message>
        <source>%1: &quot;%2&quot; is not a number</source>
        <translation>%1: &quot;%2&quot; is not a number</translation>
    </message>
    <message>
        <source>%1: &quot;%2&quot; cannot be negative</source>
        <translation>%1: &quot;%2&quot; cannot be negative</translation>
    </message>
    <message>
        <source>%1 must be at least 1</source>
        <translation>%1 must be at least 1</translation>
    </message>
    <message>
        <source>--length: &quot;%1&quot; is not MIN-MAX</source>
        <translation>--length: &quot;%1&quot; is not MIN-MAX</translation>
    </message>
    <message>
        <source>--filter: &quot;%1&quot; is not ITEM:MIN-MAX with ITEM 0..13</source>
        <translation>--filter: &quot;%1&quot; is not ITEM:MIN-MAX with ITEM 0..13</translation>
    </message>
    <message>
        <source>--filter: the %1 &quot;%2&quot; is not a whole number of at most 63 bits</source>
        <translation>--filter: the %1 &quot;%2&quot; is not a whole number of at most 63 bits</translation>
    </message>
    <message>
        <source>lower bound</source>
        <translation>lower bound</translation>
    </message>
    <message>
        <source>upper bound</source>
        <translation>upper bound</translation>
    </message>
    <message>
        <source>--encoding: &quot;%1&quot; is not auto, gbk or utf-8</source>
        <translation>--encoding: &quot;%1&quot; is not auto, gbk or utf-8</translation>
    </message>
    <message>
        <source>--output-encoding: &quot;%1&quot; is not gbk or utf-8</source>
        <translation>--output-encoding: &quot;%1&quot; is not gbk or utf-8</translation>
    </message>
    <message>
        <source>--proxy and --proxy-list exclude each other</source>
        <translation>--proxy and --proxy-list exclude each other</translation>
    </message>
    <message>
        <source>--proxy: </source>
        <translation>--proxy: </translation>
    </message>
    <message>
        <source>--report: &quot;%1&quot; is not a .html or .pdf file</source>
        <translation>--report: &quot;%1&quot; is not a .html or .pdf file</translation>
    </message>
    <message>
        <source>--since: &quot;%1&quot; is not a date YYYY-MM-DD</source>
        <translation>--since: &quot;%1&quot; is not a date YYYY-MM-DD</translation>
    </message>
    <message>
        <source>--schedule: </source>
        <translation>--schedule: </translation>
    </message>
    <message>
        <source>--alert: </source>
        <translation>--alert: </translation>
    </message>
    <message>
        <source>--webhook: not TEMPLATE=URL with TEMPLATE generic, dingtalk or wecom and an http:// or https:// URL</source>
        <translation>--webhook: not TEMPLATE=URL with TEMPLATE generic, dingtalk or wecom and an http:// or https:// URL</translation>
    </message>
    <message>
        <source>-o takes one site file</source>
        <translation>-o takes one site file</translation>
    </message>
    <message>
        <source>option %1 needs a value</source>
        <translation>option %1 needs a value</translation>
    </message>
    <message>
        <source>unknown option %1</source>
        <translation>unknown option %1</translation>
    </message>
    <message>
        <source>--since must go with --report FILE</source>
        <translation>--since must go with --report FILE</translation>
    </message>
    <message>
        <source>--report needs --session FILE</source>
        <translation>--report needs --session FILE</translation>
    </message>
    <message>
        <source>--list and --group exclude each other</source>
        <translation>--list and --group exclude each other</translation>
    </message>
    <message>
        <source>--schedule, --unschedule, --run-due, --alert and --webhook need --session FILE</source>
        <translation>--schedule, --unschedule, --run-due, --alert and --webhook need --session FILE</translation>
    </message>
    <message>
        <source>--schedule, --unschedule, --run-due, --alert and --webhook take no sites and no --resume</source>
        <translation>--schedule, --unschedule, --run-due, --alert and --webhook take no sites and no --resume</translation>
    </message>
    <message>
        <source>--resume needs --session FILE</source>
        <translation>--resume needs --session FILE</translation>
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
        <translation>Usage: refscope-batch [options] SITE...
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
</translation>
    </message>
</context>
<context>
    <name>BatchReport</name>
    <message>
        <source>cannot read the session</source>
        <translation>cannot read the session</translation>
    </message>
    <message>
        <source>the session holds no site list</source>
        <translation>the session holds no site list</translation>
    </message>
    <message>
        <source>the session has no list &quot;%1&quot;</source>
        <translation>the session has no list &quot;%1&quot;</translation>
    </message>
    <message>
        <source>--group: this session keeps no list groups (give the lists a group first, or name one list with --list)</source>
        <translation>--group: this session keeps no list groups (give the lists a group first, or name one list with --list)</translation>
    </message>
    <message>
        <source>the session has no group &quot;%1&quot;</source>
        <translation>the session has no group &quot;%1&quot;</translation>
    </message>
    <message>
        <source>the lists asked for were never run</source>
        <translation>the lists asked for were never run</translation>
    </message>
    <message>
        <source>no session %1</source>
        <translation>no session %1</translation>
    </message>
    <message>
        <source>cannot open the session %1: %2</source>
        <translation>cannot open the session %1: %2</translation>
    </message>
    <message>
        <source>cannot write the report %1: %2</source>
        <translation>cannot write the report %1: %2</translation>
    </message>
    <message>
        <source>report written: %1 (%2 lists, %3 sites%4)</source>
        <translation>report written: %1 (%2 lists, %3 sites%4)</translation>
    </message>
    <message>
        <source>, %1 pages</source>
        <translation>, %1 pages</translation>
    </message>
</context>
<context>
    <name>BatchRunner</name>
    <message>
        <source>no such folder</source>
        <translation>no such folder</translation>
    </message>
    <message>
        <source>it is a folder</source>
        <translation>it is a folder</translation>
    </message>
    <message>
        <source>it is the site file</source>
        <translation>it is the site file</translation>
    </message>
    <message>
        <source>refscope-batch: --ignore: &quot;%1&quot; cannot be part of a site</source>
        <translation>refscope-batch: --ignore: &quot;%1&quot; cannot be part of a site</translation>
    </message>
    <message>
        <source>refscope-batch: cannot create a temporary file</source>
        <translation>refscope-batch: cannot create a temporary file</translation>
    </message>
    <message>
        <source>refscope-batch: cannot read standard input</source>
        <translation>refscope-batch: cannot read standard input</translation>
    </message>
    <message>
        <source>refscope-batch: cannot read the site file %1: %2</source>
        <translation>refscope-batch: cannot read the site file %1: %2</translation>
    </message>
    <message>
        <source>refscope-batch: cannot read the site file %1</source>
        <translation>refscope-batch: cannot read the site file %1</translation>
    </message>
    <message>
        <source>refscope-batch: %1</source>
        <translation>refscope-batch: %1</translation>
    </message>
    <message>
        <source>cannot read the service definitions %1</source>
        <translation>cannot read the service definitions %1</translation>
    </message>
    <message>
        <source>%1 names &quot;%2&quot;, which is not one of the API definitions (%3)</source>
        <translation>%1 names &quot;%2&quot;, which is not one of the API definitions (%3)</translation>
    </message>
    <message>
        <source>cannot read the secrets file %1</source>
        <translation>cannot read the secrets file %1</translation>
    </message>
    <message>
        <source>the thread count must be at least 1</source>
        <translation>the thread count must be at least 1</translation>
    </message>
    <message>
        <source>the interval cannot be negative</source>
        <translation>the interval cannot be negative</translation>
    </message>
    <message>
        <source>the length range is empty</source>
        <translation>the length range is empty</translation>
    </message>
    <message>
        <source>refscope-batch: </source>
        <translation>refscope-batch: </translation>
    </message>
    <message>
        <source>refscope-batch: no kind is ticked (--kinds LIST)</source>
        <translation>refscope-batch: no kind is ticked (--kinds LIST)</translation>
    </message>
    <message>
        <source>refscope-batch: cannot write %1: %2</source>
        <translation>refscope-batch: cannot write %1: %2</translation>
    </message>
    <message>
        <source>refscope-batch: kind %1 (%2) needs the secret %3: set REFSCOPE_SECRET_%3 or add %3=... to the secrets file</source>
        <translation>refscope-batch: kind %1 (%2) needs the secret %3: set REFSCOPE_SECRET_%3 or add %3=... to the secrets file</translation>
    </message>
    <message>
        <source>refscope-batch: too many open files: this process ran out of file descriptors; sites it could not ask are left not asked</source>
        <translation>refscope-batch: too many open files: this process ran out of file descriptors; sites it could not ask are left not asked</translation>
    </message>
    <message>
        <source>refscope-batch: %1 refused the queries (%2)</source>
        <translation>refscope-batch: %1 refused the queries (%2)</translation>
    </message>
    <message>
        <source>refscope-batch: the open-file limit (%1) leaves room for %2 threads, not %3; running %2</source>
        <translation>refscope-batch: the open-file limit (%1) leaves room for %2 threads, not %3; running %2</translation>
    </message>
    <message>
        <source>%1/%2  %3 sites/s  left %4</source>
        <translation>%1/%2  %3 sites/s  left %4</translation>
    </message>
    <message>
        <source>progress: %1/%2 sites done, %3 sites/s, left %4</source>
        <translation>progress: %1/%2 sites done, %3 sites/s, left %4</translation>
    </message>
    <message>
        <source>refscope-batch: cannot write the session %1: %2; the run is paused until it can be written</source>
        <translation>refscope-batch: cannot write the session %1: %2; the run is paused until it can be written</translation>
    </message>
    <message>
        <source>refscope-batch: the session can be written again; the run goes on</source>
        <translation>refscope-batch: the session can be written again; the run goes on</translation>
    </message>
    <message>
        <source>refscope-batch: lost the connection to the session server %1 (%2); retrying for up to %3 s, the answers kept meanwhile</source>
        <translation>refscope-batch: lost the connection to the session server %1 (%2); retrying for up to %3 s, the answers kept meanwhile</translation>
    </message>
    <message>
        <source>refscope-batch: the session server %1 is back; the run goes on</source>
        <translation>refscope-batch: the session server %1 is back; the run goes on</translation>
    </message>
    <message>
        <source>refscope-batch: cannot join the run of the session %1: %2</source>
        <translation>refscope-batch: cannot join the run of the session %1: %2</translation>
    </message>
    <message>
        <source>refscope-batch: cannot claim rows: %1; trying again</source>
        <translation>refscope-batch: cannot claim rows: %1; trying again</translation>
    </message>
    <message>
        <source>refscope-batch: cannot open the list of the session %1: %2</source>
        <translation>refscope-batch: cannot open the list of the session %1: %2</translation>
    </message>
    <message>
        <source>refscope-batch: no session %1 to resume</source>
        <translation>refscope-batch: no session %1 to resume</translation>
    </message>
    <message>
        <source>refscope-batch: cannot open the session %1: %2</source>
        <translation>refscope-batch: cannot open the session %1: %2</translation>
    </message>
    <message>
        <source>refscope-batch: cannot write the session %1: %2</source>
        <translation>refscope-batch: cannot write the session %1: %2</translation>
    </message>
    <message>
        <source>refscope-batch: the session %1 has no run to resume</source>
        <translation>refscope-batch: the session %1 has no run to resume</translation>
    </message>
    <message>
        <source>refscope-batch: interrupted; writing the sites done so far</source>
        <translation>refscope-batch: interrupted; writing the sites done so far</translation>
    </message>
    <message>
        <source>refscope-batch: the session server %1 was out of reach for %2 s; the run stops: %3 answers could not be stored in the session (the sites done are written; --resume asks what the session lacks)</source>
        <translation>refscope-batch: the session server %1 was out of reach for %2 s; the run stops: %3 answers could not be stored in the session (the sites done are written; --resume asks what the session lacks)</translation>
    </message>
    <message>
        <source>refscope-batch: %1 answers have not reached the session %2 yet; waiting until it can be written</source>
        <translation>refscope-batch: %1 answers have not reached the session %2 yet; waiting until it can be written</translation>
    </message>
    <message>
        <source>refscope-batch: %1 sites not asked: too many open files</source>
        <translation>refscope-batch: %1 sites not asked: too many open files</translation>
    </message>
    <message>
        <source>refscope-batch: %1 of %2 sites did not finish</source>
        <translation>refscope-batch: %1 of %2 sites did not finish</translation>
    </message>
    <message>
        <source>refscope-batch: cannot write standard output: %1</source>
        <translation>refscope-batch: cannot write standard output: %1</translation>
    </message>
    <message>
        <source>refscope-batch: cannot name the list: </source>
        <translation>refscope-batch: cannot name the list: </translation>
    </message>
    <message>
        <source>refscope-batch: cannot check the changes: </source>
        <translation>refscope-batch: cannot check the changes: </translation>
    </message>
    <message>
        <source>refscope-batch: change: %1	%2	%3 -&gt; %4	%5</source>
        <translation>refscope-batch: change: %1	%2	%3 -&gt; %4	%5</translation>
    </message>
    <message>
        <source>refscope-batch: cannot deliver an alert to %1: %2; it is kept in the session and sent again by the next run</source>
        <translation>refscope-batch: cannot deliver an alert to %1: %2; it is kept in the session and sent again by the next run</translation>
    </message>
    <message>
        <source>no proxy URL is set</source>
        <translation>no proxy URL is set</translation>
    </message>
</context>
<context>
    <name>ConsoleText</name>
    <message>
        <source>cannot reach the server</source>
        <translation>cannot reach the server</translation>
    </message>
    <message>
        <source>timed out</source>
        <translation>timed out</translation>
    </message>
    <message>
        <source>page too large</source>
        <translation>page too large</translation>
    </message>
    <message>
        <source>page not recognised</source>
        <translation>page not recognised</translation>
    </message>
    <message>
        <source>verification page</source>
        <translation>verification page</translation>
    </message>
    <message>
        <source>refused too often; not asked again in this run</source>
        <translation>refused too often; not asked again in this run</translation>
    </message>
    <message>
        <source>the server&apos;s certificate cannot be verified</source>
        <translation>the server&apos;s certificate cannot be verified</translation>
    </message>
    <message>
        <source>the service requires JavaScript</source>
        <translation>the service requires JavaScript</translation>
    </message>
    <message>
        <source>the service is gone</source>
        <translation>the service is gone</translation>
    </message>
    <message>
        <source>API key refused</source>
        <translation>API key refused</translation>
    </message>
    <message>
        <source>API quota used up</source>
        <translation>API quota used up</translation>
    </message>
    <message>
        <source>no API key set</source>
        <translation>no API key set</translation>
    </message>
    <message>
        <source>no space left on the disk</source>
        <translation>no space left on the disk</translation>
    </message>
    <message>
        <source>disk quota exceeded</source>
        <translation>disk quota exceeded</translation>
    </message>
    <message>
        <source>input/output error (the device or disk failed to read or write)</source>
        <translation>input/output error (the device or disk failed to read or write)</translation>
    </message>
    <message>
        <source>permission denied</source>
        <translation>permission denied</translation>
    </message>
    <message>
        <source>read-only file system</source>
        <translation>read-only file system</translation>
    </message>
    <message>
        <source>file too large</source>
        <translation>file too large</translation>
    </message>
    <message>
        <source>no such file or folder</source>
        <translation>no such file or folder</translation>
    </message>
    <message>
        <source>a part of the path is not a folder</source>
        <translation>a part of the path is not a folder</translation>
    </message>
    <message>
        <source>this is a folder</source>
        <translation>this is a folder</translation>
    </message>
    <message>
        <source>the reading end of the pipe is closed</source>
        <translation>the reading end of the pipe is closed</translation>
    </message>
    <message>
        <source>file name too long</source>
        <translation>file name too long</translation>
    </message>
    <message>
        <source>too many open files</source>
        <translation>too many open files</translation>
    </message>
    <message>
        <source>no such device</source>
        <translation>no such device</translation>
    </message>
    <message>
        <source>device or file busy</source>
        <translation>device or file busy</translation>
    </message>
    <message>
        <source>unknown error (%1)</source>
        <translation>unknown error (%1)</translation>
    </message>
    <message>
        <source>cannot open the file %1 (missing or locked)</source>
        <translation>cannot open the file %1 (missing or locked)</translation>
    </message>
    <message>
        <source>cannot read the file %1: %2</source>
        <translation>cannot read the file %1: %2</translation>
    </message>
    <message>
        <source>cannot read the file %1: file too large (over %2 bytes, at most %3)</source>
        <translation>cannot read the file %1: file too large (over %2 bytes, at most %3)</translation>
    </message>
    <message>
        <source>cannot write the file %1: %2</source>
        <translation>cannot write the file %1: %2</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>the session is in use by another process (%1, PID %2)</source>
        <translation>the session is in use by another process (%1, PID %2)</translation>
    </message>
    <message>
        <source>cannot create the lock file %1</source>
        <translation>cannot create the lock file %1</translation>
    </message>
    <message>
        <source>adding a site list</source>
        <translation>adding a site list</translation>
    </message>
    <message>
        <source>reading the site lists</source>
        <translation>reading the site lists</translation>
    </message>
    <message>
        <source>reading the site list</source>
        <translation>reading the site list</translation>
    </message>
    <message>
        <source>saving the deletions</source>
        <translation>saving the deletions</translation>
    </message>
    <message>
        <source>reading the runs</source>
        <translation>reading the runs</translation>
    </message>
    <message>
        <source>reading the earlier runs</source>
        <translation>reading the earlier runs</translation>
    </message>
    <message>
        <source>reading the answers</source>
        <translation>reading the answers</translation>
    </message>
    <message>
        <source>starting a run</source>
        <translation>starting a run</translation>
    </message>
    <message>
        <source>ending the run</source>
        <translation>ending the run</translation>
    </message>
    <message>
        <source>continuing the run</source>
        <translation>continuing the run</translation>
    </message>
    <message>
        <source>writing the answers</source>
        <translation>writing the answers</translation>
    </message>
    <message>
        <source>counting the answers</source>
        <translation>counting the answers</translation>
    </message>
    <message>
        <source>reading the history</source>
        <translation>reading the history</translation>
    </message>
    <message>
        <source>%1 may be read by others than its owner; it is ignored (chmod 600 makes it usable)</source>
        <translation>%1 may be read by others than its owner; it is ignored (chmod 600 makes it usable)</translation>
    </message>
    <message>
        <source>cannot read %1: %2</source>
        <translation>cannot read %1: %2</translation>
    </message>
    <message>
        <source>%1: line %2 is not NAME=value; it is skipped</source>
        <translation>%1: line %2 is not NAME=value; it is skipped</translation>
    </message>
    <message>
        <source>the secret %1 cannot be kept: a name is letters, digits and _, a value has no line break</source>
        <translation>the secret %1 cannot be kept: a name is letters, digits and _, a value has no line break</translation>
    </message>
    <message>
        <source>a line break cannot be kept in %1</source>
        <translation>a line break cannot be kept in %1</translation>
    </message>
    <message>
        <source>cannot remove %1: %2</source>
        <translation>cannot remove %1: %2</translation>
    </message>
    <message>
        <source>cannot write %1: %2</source>
        <translation>cannot write %1: %2</translation>
    </message>
    <message>
        <source>no proxy URL</source>
        <translation>no proxy URL</translation>
    </message>
    <message>
        <source>the scheme &quot;%1&quot; is not http, https, socks5 or socks5h</source>
        <translation>the scheme &quot;%1&quot; is not http, https, socks5 or socks5h</translation>
    </message>
    <message>
        <source>a proxy URL has no path</source>
        <translation>a proxy URL has no path</translation>
    </message>
    <message>
        <source>no closing &quot;]&quot; after the IPv6 address</source>
        <translation>no closing &quot;]&quot; after the IPv6 address</translation>
    </message>
    <message>
        <source>no &quot;:&quot; before the port</source>
        <translation>no &quot;:&quot; before the port</translation>
    </message>
    <message>
        <source>no host</source>
        <translation>no host</translation>
    </message>
    <message>
        <source>no port (host:port)</source>
        <translation>no port (host:port)</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a port 1..65535</source>
        <translation>&quot;%1&quot; is not a port 1..65535</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a host name or address</source>
        <translation>&quot;%1&quot; is not a host name or address</translation>
    </message>
    <message>
        <source>a password needs a user name (scheme://user@host:port)</source>
        <translation>a password needs a user name (scheme://user@host:port)</translation>
    </message>
    <message>
        <source>cannot read the proxy list %1: %2</source>
        <translation>cannot read the proxy list %1: %2</translation>
    </message>
    <message>
        <source>%1: no proxy in the file</source>
        <translation>%1: no proxy in the file</translation>
    </message>
    <message>
        <source>no proxy list file is set</source>
        <translation>no proxy list file is set</translation>
    </message>
    <message>
        <source>%1:%2: %3</source>
        <translation>%1:%2: %3</translation>
    </message>
    <message>
        <source>cannot read the CA file %1: a folder</source>
        <translation>cannot read the CA file %1: a folder</translation>
    </message>
    <message>
        <source>cannot read the CA file %1: %2</source>
        <translation>cannot read the CA file %1: %2</translation>
    </message>
    <message>
        <source>the CA file %1 holds no PEM certificate</source>
        <translation>the CA file %1 holds no PEM certificate</translation>
    </message>
    <message>
        <source>not a postgresql://user@host/database URL</source>
        <translation>not a postgresql://user@host/database URL</translation>
    </message>
    <message>
        <source>no server named</source>
        <translation>no server named</translation>
    </message>
    <message>
        <source>no database named</source>
        <translation>no database named</translation>
    </message>
    <message>
        <source>a session name is small letters, digits and _</source>
        <translation>a session name is small letters, digits and _</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is the server&apos;s own schema, not a session name</source>
        <translation>&quot;%1&quot; is the server&apos;s own schema, not a session name</translation>
    </message>
    <message>
        <source>the session URL</source>
        <translation>the session URL</translation>
    </message>
    <message>
        <source>cannot create the folder %1</source>
        <translation>cannot create the folder %1</translation>
    </message>
    <message>
        <source>%1 did not finish</source>
        <translation>%1 did not finish</translation>
    </message>
    <message>
        <source>must be a text</source>
        <translation>must be a text</translation>
    </message>
    <message>
        <source>holds characters GBK cannot write</source>
        <translation>holds characters GBK cannot write</translation>
    </message>
    <message>
        <source>must be printable ASCII without spaces</source>
        <translation>must be printable ASCII without spaces</translation>
    </message>
    <message>
        <source>must be printable ASCII</source>
        <translation>must be printable ASCII</translation>
    </message>
    <message>
        <source>must be a list of texts</source>
        <translation>must be a list of texts</translation>
    </message>
    <message>
        <source>must not hold an empty text</source>
        <translation>must not hold an empty text</translation>
    </message>
    <message>
        <source>must be a list of {&quot;start&quot;: ..., &quot;end&quot;: ..., &quot;outsideScript&quot;: ...}</source>
        <translation>must be a list of {&quot;start&quot;: ..., &quot;end&quot;: ..., &quot;outsideScript&quot;: ...}</translation>
    </message>
    <message>
        <source>must be {&quot;host&quot;: ..., &quot;path&quot;: ...} or null</source>
        <translation>must be {&quot;host&quot;: ..., &quot;path&quot;: ...} or null</translation>
    </message>
    <message>
        <source>host and path must be printable ASCII without spaces</source>
        <translation>host and path must be printable ASCII without spaces</translation>
    </message>
    <message>
        <source>must be a text that is not empty</source>
        <translation>must be a text that is not empty</translation>
    </message>
    <message>
        <source>must be &quot;markers&quot;, &quot;pageRank&quot;, &quot;none&quot; or &quot;json&quot;</source>
        <translation>must be &quot;markers&quot;, &quot;pageRank&quot;, &quot;none&quot; or &quot;json&quot;</translation>
    </message>
    <message>
        <source>must be true or false</source>
        <translation>must be true or false</translation>
    </message>
    <message>
        <source>must be &quot;gbk&quot;, &quot;utf-8&quot; or &quot;auto&quot;</source>
        <translation>must be &quot;gbk&quot;, &quot;utf-8&quot; or &quot;auto&quot;</translation>
    </message>
    <message>
        <source>must be a list of HTTP statuses (100 to 999)</source>
        <translation>must be a list of HTTP statuses (100 to 999)</translation>
    </message>
    <message>
        <source>must be a list of paths</source>
        <translation>must be a list of paths</translation>
    </message>
    <message>
        <source>must be a list of paths that start with &quot;/&quot;</source>
        <translation>must be a list of paths that start with &quot;/&quot;</translation>
    </message>
    <message>
        <source>must be {&quot;since&quot;: ..., &quot;reason&quot;: ...} or null</source>
        <translation>must be {&quot;since&quot;: ..., &quot;reason&quot;: ...} or null</translation>
    </message>
    <message>
        <source>must be &quot;GET&quot; or &quot;POST&quot;</source>
        <translation>must be &quot;GET&quot; or &quot;POST&quot;</translation>
    </message>
    <message>
        <source>must be a list of &quot;Name: value&quot; lines in printable ASCII (without {query})</source>
        <translation>must be a list of &quot;Name: value&quot; lines in printable ASCII (without {query})</translation>
    </message>
    <message>
        <source>must be a list of &quot;Name: value&quot; lines</source>
        <translation>must be a list of &quot;Name: value&quot; lines</translation>
    </message>
    <message>
        <source>must be a JSON pointer (&quot;/a/0/b&quot;) or empty</source>
        <translation>must be a JSON pointer (&quot;/a/0/b&quot;) or empty</translation>
    </message>
    <message>
        <source>must be a list of {&quot;status&quot;: N, &quot;pointer&quot;: ..., &quot;equals&quot;: ..., &quot;reason&quot;: &quot;invalidKey&quot; or &quot;quotaUsed&quot;}</source>
        <translation>must be a list of {&quot;status&quot;: N, &quot;pointer&quot;: ..., &quot;equals&quot;: ..., &quot;reason&quot;: &quot;invalidKey&quot; or &quot;quotaUsed&quot;}</translation>
    </message>
    <message>
        <source>must be a path on the host: it starts with &quot;/&quot;</source>
        <translation>must be a path on the host: it starts with &quot;/&quot;</translation>
    </message>
    <message>
        <source>path must be a path on the host: it starts with &quot;/&quot;</source>
        <translation>path must be a path on the host: it starts with &quot;/&quot;</translation>
    </message>
    <message>
        <source>names a secret without a valid name ({secret:NAME})</source>
        <translation>names a secret without a valid name ({secret:NAME})</translation>
    </message>
    <message>
        <source>must not be empty when the reader is &quot;json&quot;</source>
        <translation>must not be empty when the reader is &quot;json&quot;</translation>
    </message>
    <message>
        <source>or body must contain {query}</source>
        <translation>or body must contain {query}</translation>
    </message>
    <message>
        <source>must not be empty when the reader is &quot;markers&quot;</source>
        <translation>must not be empty when the reader is &quot;markers&quot;</translation>
    </message>
    <message>
        <source>must contain {query}</source>
        <translation>must contain {query}</translation>
    </message>
    <message>
        <source>must be one of the hosts/ keys (%1)</source>
        <translation>must be one of the hosts/ keys (%1)</translation>
    </message>
    <message>
        <source>host must be one of the hosts/ keys</source>
        <translation>host must be one of the hosts/ keys</translation>
    </message>
    <message>
        <source>must not be empty when pageEncoding is &quot;auto&quot;</source>
        <translation>must not be empty when pageEncoding is &quot;auto&quot;</translation>
    </message>
    <message>
        <source>must be a list of kinds</source>
        <translation>must be a list of kinds</translation>
    </message>
    <message>
        <source>every entry needs a kind 1 to 13</source>
        <translation>every entry needs a kind 1 to 13</translation>
    </message>
    <message>
        <source>appears twice</source>
        <translation>appears twice</translation>
    </message>
    <message>
        <source>unknown field</source>
        <translation>unknown field</translation>
    </message>
    <message>
        <source>missing</source>
        <translation>missing</translation>
    </message>
    <message>
        <source>not JSON (%1 at byte %2)</source>
        <translation>not JSON (%1 at byte %2)</translation>
    </message>
    <message>
        <source>%1: kind %2</source>
        <translation>%1: kind %2</translation>
    </message>
    <message>
        <source>%1, field &quot;%2&quot;</source>
        <translation>%1, field &quot;%2&quot;</translation>
    </message>
    <message>
        <source>not a refscope session (no schema version)</source>
        <translation>not a refscope session (no schema version)</translation>
    </message>
    <message>
        <source>the session has schema version %1, newer than this program&apos;s</source>
        <translation>the session has schema version %1, newer than this program&apos;s</translation>
    </message>
    <message>
        <source>the database driver %1 is not installed</source>
        <translation>the database driver %1 is not installed</translation>
    </message>
    <message>
        <source>site list %1 is damaged</source>
        <translation>site list %1 is damaged</translation>
    </message>
    <message>
        <source>libcurl could not start</source>
        <translation>libcurl could not start</translation>
    </message>
    <message>
        <source>the secret %1 is not set</source>
        <translation>the secret %1 is not set</translation>
    </message>
    <message>
        <source>HTTP %1</source>
        <translation>HTTP %1</translation>
    </message>
    <message>
        <source>errcode %1: %2</source>
        <translation>errcode %1: %2</translation>
    </message>
    <message>
        <source>cannot send: %1</source>
        <translation>cannot send: %1</translation>
    </message>
</context>
<context>
    <name>ControlPanel</name>
    <message>
        <source>自动</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>暂停</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>继续</source>
        <translation>Continue</translation>
    </message>
    <message>
        <source>运行参数</source>
        <translation>Run settings</translation>
    </message>
    <message>
        <source>网址文件:</source>
        <translation>Site file:</translation>
    </message>
    <message>
        <source>忽略检测:</source>
        <translation>Skip words:</translation>
    </message>
    <message>
        <source>域名长度:</source>
        <translation>Domain length:</translation>
    </message>
    <message>
        <source>线程数量:</source>
        <translation>Threads:</translation>
    </message>
    <message>
        <source>间隔时间:</source>
        <translation>Interval:</translation>
    </message>
    <message>
        <source>补全www.前缀</source>
        <translation>Add www.</translation>
    </message>
    <message>
        <source>双引号</source>
        <translation>Quotes</translation>
    </message>
    <message>
        <source>导出过滤</source>
        <translation>Export filter</translation>
    </message>
    <message>
        <source>不过滤</source>
        <translation>No filter</translation>
    </message>
    <message>
        <source>数值项目:</source>
        <translation>Count item:</translation>
    </message>
    <message>
        <source>数值范围:</source>
        <translation>Count range:</translation>
    </message>
    <message>
        <source>导入网址</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>开始查询</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>[ 更多操作 ]</source>
        <translation>[ More ]</translation>
    </message>
    <message>
        <source>更多操作</source>
        <translation>More</translation>
    </message>
    <message>
        <source>快捷键: %1</source>
        <translation>Shortcut: %1</translation>
    </message>
    <message>
        <source>已停止：</source>
        <translation>Stopped: </translation>
    </message>
    <message>
        <source>数值范围“%1”不是一个有效的数值。</source>
        <translation>The count range &quot;%1&quot; is not a valid number.</translation>
    </message>
    <message>
        <source>忽略检测中的“%1”不能是网址的一部分。</source>
        <translation>The skip word &quot;%1&quot; cannot be part of a site.</translation>
    </message>
    <message>
        <source>单次查询间隔时间不能小于0秒。</source>
        <translation>The interval between queries cannot be less than 0 seconds.</translation>
    </message>
    <message>
        <source>域名尺寸范围无效！</source>
        <translation>The domain length range is invalid!</translation>
    </message>
    <message>
        <source>线程数量至少大于0。</source>
        <translation>The thread count must be at least 1.</translation>
    </message>
    <message>
        <source>代理设置无法使用：</source>
        <translation>The proxy settings cannot be used: </translation>
    </message>
    <message>
        <source>CA 证书文件无法使用：</source>
        <translation>The CA certificate file cannot be used: </translation>
    </message>
    <message>
        <source>文本文件 (*.txt);;所有文件 (*)</source>
        <translation>Text files (*.txt);;All files (*)</translation>
    </message>
    <message>
        <source>没有选择网址文件。</source>
        <translation>No site file chosen.</translation>
    </message>
    <message>
        <source>已选择网址文件，按“导入网址”读取。</source>
        <translation>Site file chosen; press &quot;Import&quot; to read it.</translation>
    </message>
    <message>
        <source>正在查询，不能导入网址。请先停止查询。</source>
        <translation>A run is going on; sites cannot be imported. Stop the run first.</translation>
    </message>
    <message>
        <source>还有正在运行的线程，请等它们结束后再导入网址。</source>
        <translation>Threads are still running; wait for them to end before importing sites.</translation>
    </message>
    <message>
        <source>请指定导入文件路径！</source>
        <translation>Give the path of the file to import!</translation>
    </message>
    <message>
        <source>停止查询</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>编码:</source>
        <translation>Encoding:</translation>
    </message>
    <message>
        <source>（忽略长度范围外）</source>
        <translation>(skip outside the range)</translation>
    </message>
    <message>
        <source>（1~30之间）</source>
        <translation>(1 to 30)</translation>
    </message>
    <message>
        <source>（秒）</source>
        <translation>(s)</translation>
    </message>
    <message>
        <source>清理重复</source>
        <translation>Remove duplicates</translation>
    </message>
    <message>
        <source>清理无效</source>
        <translation>Remove invalid</translation>
    </message>
    <message>
        <source>导出无效网址</source>
        <translation>Export invalid sites</translation>
    </message>
    <message>
        <source>导出有效网址</source>
        <translation>Export valid sites</translation>
    </message>
    <message>
        <source>导出所有网址</source>
        <translation>Export all sites</translation>
    </message>
    <message>
        <source>导出查询结果</source>
        <translation>Export results</translation>
    </message>
    <message>
        <source>重新查询失败项</source>
        <translation>Query failed items again</translation>
    </message>
    <message>
        <source>正在处理列表，请等它完成或取消后再导入网址。</source>
        <translation>A list operation is under way. Wait for it to finish or cancel it before importing sites.</translation>
    </message>
    <message>
        <source>正在处理列表，请等它完成或取消后再开始查询。</source>
        <translation>A list operation is under way. Wait for it to finish or cancel it before starting a run.</translation>
    </message>
    <message>
        <source>正在导入网址，请等导入结束。</source>
        <translation>Sites are being imported; wait until the import has ended.</translation>
    </message>
    <message>
        <source>正在导入网址，导入结束后才能开始查询。</source>
        <translation>Sites are being imported; a run can start once the import has ended.</translation>
    </message>
    <message>
        <source>正在打开会话，请等它打开后再试。</source>
        <translation>A session is being opened; try again once it is open.</translation>
    </message>
</context>
<context>
    <name>DesktopApp</name>
    <message>
        <source>文件不存在</source>
        <translation>the file does not exist</translation>
    </message>
    <message>
        <source>无法打开上次的会话：%1

%2

%3</source>
        <translation>Cannot open the last session: %1

%2

%3</translation>
    </message>
    <message>
        <source>已打开默认会话。</source>
        <translation>The default session is open.</translation>
    </message>
    <message>
        <source>无法打开会话：%1

%2</source>
        <translation>Cannot open the session: %1

%2</translation>
    </message>
</context>
<context>
    <name>DesktopNotifier</name>
    <message>
        <source>refscope：%1 处变化</source>
        <translation>refscope: %1 changes</translation>
    </message>
    <message>
        <source>……另有 %1 处</source>
        <translation>... and %1 more</translation>
    </message>
</context>
<context>
    <name>DialogParts</name>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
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
        <translation>refscope-batch: no session %1</translation>
    </message>
    <message>
        <source>refscope-batch: the session %1 is in use by another process (a run still going): already running, nothing started</source>
        <translation>refscope-batch: the session %1 is in use by another process (a run still going): already running, nothing started</translation>
    </message>
    <message>
        <source>refscope-batch: cannot open the session %1: %2</source>
        <translation>refscope-batch: cannot open the session %1: %2</translation>
    </message>
    <message>
        <source>the list &quot;%1&quot; (%2, due %3)</source>
        <translation>the list &quot;%1&quot; (%2, due %3)</translation>
    </message>
    <message>
        <source>refscope-batch: cannot read the schedules of %1: %2</source>
        <translation>refscope-batch: cannot read the schedules of %1: %2</translation>
    </message>
    <message>
        <source>refscope-batch: nothing is due; the next run is at %1</source>
        <translation>refscope-batch: nothing is due; the next run is at %1</translation>
    </message>
    <message>
        <source>refscope-batch: nothing is due</source>
        <translation>refscope-batch: nothing is due</translation>
    </message>
    <message>
        <source>refscope-batch: running </source>
        <translation>refscope-batch: running </translation>
    </message>
</context>
<context>
    <name>ExportFileChooser</name>
    <message>
        <source>CSV 文件 (*.csv)</source>
        <translation>CSV file (*.csv)</translation>
    </message>
    <message>
        <source>CSV 文件 UTF-8 (*.csv)</source>
        <translation>CSV file UTF-8 (*.csv)</translation>
    </message>
    <message>
        <source>CSV 文件，含标题行 (*.csv)</source>
        <translation>CSV file, with a header row (*.csv)</translation>
    </message>
    <message>
        <source>CSV 文件 UTF-8，含标题行 (*.csv)</source>
        <translation>CSV file UTF-8, with a header row (*.csv)</translation>
    </message>
    <message>
        <source>文本文件 (*.txt)</source>
        <translation>Text file (*.txt)</translation>
    </message>
    <message>
        <source>所有文件 (*)</source>
        <translation>All files (*)</translation>
    </message>
    <message>
        <source>文本文件 UTF-8 (*.txt)</source>
        <translation>Text file UTF-8 (*.txt)</translation>
    </message>
</context>
<context>
    <name>HistoryChart</name>
    <message>
        <source>选择图中显示的项目</source>
        <translation>Choose the items the chart shows</translation>
    </message>
    <message>
        <source>对数刻度</source>
        <translation>Log scale</translation>
    </message>
    <message>
        <source>数值相差很大时使用；数值 0 只在表中显示</source>
        <translation>For counts far apart; a count of 0 shows only in the table</translation>
    </message>
    <message>
        <source>时间</source>
        <translation>Time</translation>
    </message>
</context>
<context>
    <name>ImportProgress</name>
    <message>
        <source>正在读取网址...</source>
        <translation>Reading sites...</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>正在写入会话...</source>
        <translation>Writing the session...</translation>
    </message>
</context>
<context>
    <name>ListJobProgress</name>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>取消正在进行的列表操作，列表和文件保持原样</source>
        <translation>Cancel the list operation under way; the list and the files stay as they were</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>%1 拒绝了查询 (%2)</source>
        <translation>%1 refused the query (%2)</translation>
    </message>
    <message>
        <source>无法启动新的线程。</source>
        <translation>Cannot start a new thread.</translation>
    </message>
    <message>
        <source>打开的文件太多：有的站点未能查询，请减少线程数</source>
        <translation>Too many open files: some sites were not queried; use fewer threads</translation>
    </message>
    <message>
        <source>正在读取网址...</source>
        <translation>Reading sites...</translation>
    </message>
    <message>
        <source>正在清理重复网址...</source>
        <translation>Removing duplicate sites...</translation>
    </message>
    <message>
        <source>共清理了 %1 个重复网址。</source>
        <translation>Removed %1 duplicate sites.</translation>
    </message>
    <message>
        <source>正在删除无效网址...</source>
        <translation>Removing invalid sites...</translation>
    </message>
    <message>
        <source>共清理了 %1 个无效网址。</source>
        <translation>Removed %1 invalid sites.</translation>
    </message>
    <message>
        <source>正在导出网址...</source>
        <translation>Exporting sites...</translation>
    </message>
    <message>
        <source>共有 %1 个网址的失败项将重新查询。</source>
        <translation>The failed items of %1 sites will be queried again.</translation>
    </message>
    <message>
        <source>正在导出列表数据...</source>
        <translation>Exporting the list data...</translation>
    </message>
    <message>
        <source>共导出了 %1 条列表数据。</source>
        <translation>Exported %1 rows of list data.</translation>
    </message>
    <message>
        <source>正在导出选中行...</source>
        <translation>Exporting the selected rows...</translation>
    </message>
    <message>
        <source>选中行导出.csv</source>
        <translation>selected-rows.csv</translation>
    </message>
    <message>
        <source>共导出了 %1 条选中行数据。</source>
        <translation>Exported %1 selected rows.</translation>
    </message>
    <message>
        <source>已取消导出。</source>
        <translation>Export cancelled.</translation>
    </message>
    <message>
        <source>refscope 网站反链批量查询</source>
        <translation>refscope bulk backlink checker</translation>
    </message>
    <message>
        <source>语言(&amp;G)</source>
        <translation>Lan&amp;guage</translation>
    </message>
    <message>
        <source>界面的语言，重新启动后生效</source>
        <translation>The window&apos;s language; takes effect after a restart</translation>
    </message>
    <message>
        <source>重新启动后生效</source>
        <translation>Takes effect after a restart</translation>
    </message>
    <message>
        <source>中文</source>
        <translation>Chinese</translation>
    </message>
    <message>
        <source>文件(&amp;F)</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>退出(&amp;X)</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>退出应用程序</source>
        <translation>Quit the application</translation>
    </message>
    <message>
        <source>查看(&amp;V)</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>状态栏(&amp;S)</source>
        <translation>&amp;Status bar</translation>
    </message>
    <message>
        <source>显示或隐藏状态栏</source>
        <translation>Show or hide the status bar</translation>
    </message>
    <message>
        <source>工具(&amp;T)</source>
        <translation>&amp;Tools</translation>
    </message>
    <message>
        <source>网络设置(&amp;N)...</source>
        <translation>&amp;Network settings...</translation>
    </message>
    <message>
        <source>设置查询所经的代理服务器</source>
        <translation>Set the proxy server the queries go through</translation>
    </message>
    <message>
        <source>API 密钥(&amp;K)...</source>
        <translation>API &amp;keys...</translation>
    </message>
    <message>
        <source>选择用 API 查询的服务，填写它们的密钥</source>
        <translation>Choose the services queried through APIs and enter their keys</translation>
    </message>
    <message>
        <source>检查服务(&amp;C)...</source>
        <translation>&amp;Check services...</translation>
    </message>
    <message>
        <source>用一个知名网站查询每个勾选的项目一次，看服务定义是否仍然有效</source>
        <translation>Query each ticked item once for a well-known site to see whether the service definitions still work</translation>
    </message>
    <message>
        <source>帮助(&amp;H)</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>关于(&amp;A)</source>
        <translation>&amp;About</translation>
    </message>
    <message>
        <source>关于</source>
        <translation>About</translation>
    </message>
    <message>
        <source>就绪</source>
        <translation>Ready</translation>
    </message>
    <message>
        <source>0000000/0000000，剩余 000000 秒</source>
        <translation>0000000/0000000, left 000000 s</translation>
    </message>
    <message>
        <source>加载网址列表结束（编码：%1）。</source>
        <translation>Site list loaded (encoding: %1).</translation>
    </message>
    <message>
        <source>加载网址列表结束（编码：%1，%2 行含有无法识别的字节）。</source>
        <translation>Site list loaded (encoding: %1; %2 lines hold unrecognised bytes).</translation>
    </message>
    <message>
        <source>网址文件按 %1 读取时，有 %2 行含有无法识别的字节（已换成替换字符）。

如果文件不是 %1 编码，请在“编码”中选择正确的编码后重新导入。</source>
        <translation>Read as %1, %2 lines of the site file hold unrecognised bytes (replaced by replacement characters).

If the file is not in %1, choose its encoding under &quot;Encoding&quot; and import it again.</translation>
    </message>
    <message>
        <source>加载网址列表结束。</source>
        <translation>Site list loaded.</translation>
    </message>
    <message>
        <source>网址个数: %1</source>
        <translation>Sites: %1</translation>
    </message>
    <message>
        <source>线程: 0</source>
        <translation>Threads: 0</translation>
    </message>
    <message>
        <source>有效</source>
        <translation>valid</translation>
    </message>
    <message>
        <source>无效</source>
        <translation>invalid</translation>
    </message>
    <message>
        <source>共导出了 %1 个%2网址。</source>
        <translation>Exported %1 %2 sites.</translation>
    </message>
    <message>
        <source>%1 秒</source>
        <translation>%1 s</translation>
    </message>
    <message>
        <source>%v/%m，剩余 </source>
        <translation>%v/%m, left </translation>
    </message>
    <message>
        <source>还有正在运行的线程。确定要退出吗？</source>
        <translation>Threads are still running. Quit anyway?</translation>
    </message>
    <message>
        <source>网络设置已保存: </source>
        <translation>Network settings saved: </translation>
    </message>
    <message>
        <source>请先勾选要检查的项目。</source>
        <translation>Tick the items to check first.</translation>
    </message>
    <message>
        <source>API 设置已保存，下次开始查询时生效。</source>
        <translation>API settings saved; they apply from the next run.</translation>
    </message>
    <message>
        <source>关于 refscope</source>
        <translation>About refscope</translation>
    </message>
    <message>
        <source>refscope %1

批量查询网站的反向链接、收录、新闻和 PR 数值。</source>
        <translation>refscope %1

Bulk counts of backlinks, indexed pages, news and PR for web sites.</translation>
    </message>
    <message>
        <source>会话数据库可以写入了，请按“继续”接着查询。</source>
        <translation>The session database can be written again; press &quot;Continue&quot; to go on.</translation>
    </message>
    <message>
        <source>会话服务器无法连接，正在重试……</source>
        <translation>Cannot reach the session server, retrying...</translation>
    </message>
    <message>
        <source>会话服务器已重新连接。</source>
        <translation>Reconnected to the session server.</translation>
    </message>
    <message>
        <source>共享会话出错：</source>
        <translation>Shared session error: </translation>
    </message>
    <message>
        <source>共享会话已恢复连接。</source>
        <translation>The shared session is connected again.</translation>
    </message>
    <message>
        <source>已打开会话“%1”：共 %2 个网址，有效 %3 个，无效 %4 个。</source>
        <translation>Opened session &quot;%1&quot;: %2 sites, %3 valid, %4 invalid.</translation>
    </message>
    <message>
        <source>无法写入会话数据库：%1

%2

查询已暂停，已保存的结果不会丢失。%3</source>
        <translation>Cannot write the session database: %1

%2

The run is paused; the saved results are not lost. %3</translation>
    </message>
    <message>
        <source>请检查与服务器的连接后按“继续”。</source>
        <translation>Check the connection to the server, then press &quot;Continue&quot;.</translation>
    </message>
    <message>
        <source>请腾出磁盘空间后按“继续”。</source>
        <translation>Free some disk space, then press &quot;Continue&quot;.</translation>
    </message>
    <message>
        <source>无法写入会话数据库，查询已暂停。</source>
        <translation>Cannot write the session database; the run is paused.</translation>
    </message>
    <message>
        <source>正在检查...</source>
        <translation>Checking...</translation>
    </message>
    <message>
        <source>正在执行...</source>
        <translation>Running...</translation>
    </message>
    <message>
        <source>暂停运行...</source>
        <translation>Paused...</translation>
    </message>
    <message>
        <source>停止运行！</source>
        <translation>Stopped!</translation>
    </message>
    <message>
        <source>执行完毕</source>
        <translation>Finished</translation>
    </message>
    <message>
        <source>用户取消了查询。</source>
        <translation>The user cancelled the run.</translation>
    </message>
    <message>
        <source>无法启动查询线程，运行已停止。</source>
        <translation>Cannot start the query threads; the run has stopped.</translation>
    </message>
    <message>
        <source>线程: %1（上限 %2）</source>
        <translation>Threads: %1 (limit %2)</translation>
    </message>
    <message>
        <source>线程: %1</source>
        <translation>Threads: %1</translation>
    </message>
    <message>
        <source>刚刚</source>
        <translation>just now</translation>
    </message>
    <message>
        <source>%1 秒前</source>
        <translation>%1 s ago</translation>
    </message>
    <message>
        <source>%1 分钟前</source>
        <translation>%1 minutes ago</translation>
    </message>
    <message>
        <source>%1 完成 %2 行（%3）</source>
        <translation>%1 finished %2 rows (%3)</translation>
    </message>
    <message>
        <source>；</source>
        <translation>; </translation>
    </message>
    <message>
        <source>共享会话：</source>
        <translation>Shared session: </translation>
    </message>
    <message>
        <source>定时查询(&amp;S)...</source>
        <translation>&amp;Scheduled runs...</translation>
    </message>
    <message>
        <source>让会话中的列表按时自动查询：每天、每隔几天或每周几</source>
        <translation>Let the session&apos;s lists run by themselves: daily, every few days or on weekdays</translation>
    </message>
    <message>
        <source>变化提醒(&amp;A)...</source>
        <translation>Change &amp;alerts...</translation>
    </message>
    <message>
        <source>数值大幅变化、被拦截或失败时提醒，可发到钉钉或企业微信群</source>
        <translation>Alert when a count changes a lot, is blocked or fails; can go to a DingTalk or WeCom group</translation>
    </message>
    <message>
        <source>有 %1 条变化提醒未能发出（%2），已保存在会话中，下次查询后重发</source>
        <translation>%1 change alerts could not be sent (%2); they are kept in the session and sent again after the next run</translation>
    </message>
    <message>
        <source>本次查询有 %1 处变化超过了提醒规则</source>
        <translation>This run has %1 changes past the alert rules</translation>
    </message>
    <message>
        <source>变化提醒</source>
        <translation>Change alerts</translation>
    </message>
    <message>
        <source>请先打开一个会话。</source>
        <translation>Open a session first.</translation>
    </message>
    <message>
        <source>正在处理列表，请等它完成或取消后再试。</source>
        <translation>A list operation is under way. Wait for it to finish or cancel it, then try again.</translation>
    </message>
    <message>
        <source>正在排序...</source>
        <translation>Sorting...</translation>
    </message>
    <message>
        <source>排序完成。</source>
        <translation>Sorted.</translation>
    </message>
    <message>
        <source>已取消，列表没有改变。</source>
        <translation>Cancelled: the list is unchanged.</translation>
    </message>
    <message>
        <source>已取消导入网址。</source>
        <translation>Import of sites cancelled.</translation>
    </message>
    <message>
        <source>CA 证书文件无法使用：</source>
        <translation>The CA certificate file cannot be used: </translation>
    </message>
    <message>
        <source>代理设置无法使用：</source>
        <translation>The proxy settings cannot be used: </translation>
    </message>
    <message>
        <source>正在打开会话，请等它打开后再试。</source>
        <translation>A session is being opened; try again once it is open.</translation>
    </message>
</context>
<context>
    <name>NetworkSettingsDialog</name>
    <message>
        <source>不使用代理</source>
        <translation>No proxy</translation>
    </message>
    <message>
        <source>使用系统代理</source>
        <translation>Use the system proxy</translation>
    </message>
    <message>
        <source>使用以下代理</source>
        <translation>Use this proxy</translation>
    </message>
    <message>
        <source>使用代理列表</source>
        <translation>Use a proxy list</translation>
    </message>
    <message>
        <source>网络设置</source>
        <translation>Network settings</translation>
    </message>
    <message>
        <source>查询通过哪个代理服务器发出:</source>
        <translation>Send the queries through:</translation>
    </message>
    <message>
        <source>http://主机:端口、socks5://用户名@主机:端口</source>
        <translation>http://host:port, socks5://user@host:port</translation>
    </message>
    <message>
        <source>每行一个代理地址</source>
        <translation>one proxy address a line</translation>
    </message>
    <message>
        <source>地址:</source>
        <translation>Address:</translation>
    </message>
    <message>
        <source>密码:</source>
        <translation>Password:</translation>
    </message>
    <message>
        <source>https 信任的 CA 证书文件 (PEM):</source>
        <translation>CA certificate file trusted for https (PEM):</translation>
    </message>
    <message>
        <source>留空则只信任系统自带的证书</source>
        <translation>empty: trust only the system&apos;s certificates</translation>
    </message>
    <message>
        <source>使用代理 </source>
        <translation>Proxy </translation>
    </message>
    <message>
        <source>使用代理列表 </source>
        <translation>Proxy list </translation>
    </message>
    <message>
        <source>文本文件 (*.txt);;所有文件 (*)</source>
        <translation>Text files (*.txt);;All files (*)</translation>
    </message>
    <message>
        <source>证书文件 (*.pem *.crt *.cer);;所有文件 (*)</source>
        <translation>Certificate files (*.pem *.crt *.cer);;All files (*)</translation>
    </message>
    <message>
        <source>CA 证书文件无法使用: </source>
        <translation>The CA certificate file cannot be used: </translation>
    </message>
    <message>
        <source>请填写代理地址。</source>
        <translation>Enter the proxy address.</translation>
    </message>
    <message>
        <source>代理地址无效: </source>
        <translation>Invalid proxy address: </translation>
    </message>
    <message>
        <source>填写了密码时，代理地址须含用户名，如 http://用户名@主机:端口。</source>
        <translation>With a password the proxy address needs a user name, as in http://user@host:port.</translation>
    </message>
    <message>
        <source>请选择代理列表文件。</source>
        <translation>Choose the proxy list file.</translation>
    </message>
    <message>
        <source>代理列表文件无法使用: </source>
        <translation>The proxy list file cannot be used: </translation>
    </message>
    <message>
        <source>没有代理地址</source>
        <translation>no proxy address</translation>
    </message>
    <message>
        <source>协议“%1”不是 http、https、socks5 或 socks5h</source>
        <translation>the scheme &quot;%1&quot; is not http, https, socks5 or socks5h</translation>
    </message>
    <message>
        <source>代理地址不能带路径</source>
        <translation>a proxy address cannot have a path</translation>
    </message>
    <message>
        <source>IPv6 地址后缺少“]”</source>
        <translation>missing &quot;]&quot; after the IPv6 address</translation>
    </message>
    <message>
        <source>端口前缺少“:”</source>
        <translation>missing &quot;:&quot; before the port</translation>
    </message>
    <message>
        <source>缺少主机</source>
        <translation>missing host</translation>
    </message>
    <message>
        <source>缺少端口（主机:端口）</source>
        <translation>missing port (host:port)</translation>
    </message>
    <message>
        <source>“%1”不是 1 到 65535 之间的端口</source>
        <translation>&quot;%1&quot; is not a port from 1 to 65535</translation>
    </message>
    <message>
        <source>“%1”不是有效的主机名或地址</source>
        <translation>&quot;%1&quot; is not a valid host name or address</translation>
    </message>
    <message>
        <source>有密码时须有用户名（协议://用户名@主机:端口）</source>
        <translation>a password needs a user name (scheme://user@host:port)</translation>
    </message>
    <message>
        <source>无法读取 %1：%2</source>
        <translation>Cannot read %1: %2</translation>
    </message>
    <message>
        <source>%1 中没有代理地址</source>
        <translation>%1 holds no proxy address</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>%1 第 %2 行：%3</source>
        <translation>%1 line %2: %3</translation>
    </message>
    <message>
        <source>%1 是一个文件夹</source>
        <translation>%1 is a folder</translation>
    </message>
    <message>
        <source>%1 中没有 PEM 格式的证书</source>
        <translation>%1 holds no certificate in PEM format</translation>
    </message>
    <message>
        <source>网络设置无法保存: </source>
        <translation>The network settings cannot be saved: </translation>
    </message>
    <message>
        <source>无法写入 </source>
        <translation>Cannot write </translation>
    </message>
</context>
<context>
    <name>QueryKinds</name>
    <message>
        <source>百度外链</source>
        <translation>Baidu links</translation>
    </message>
    <message>
        <source>百度反链</source>
        <translation>Baidu backlinks</translation>
    </message>
    <message>
        <source>SEOCHINAZ反链</source>
        <translation>SEOCHINAZ backlinks</translation>
    </message>
    <message>
        <source>雅虎站长工具（Site Explorer）已于 2011-11-21 关闭</source>
        <translation>Yahoo Site Explorer closed on 2011-11-21</translation>
    </message>
    <message>
        <source>谷歌工具栏 PR 已于 2016-04-15 停止提供</source>
        <translation>Google Toolbar PR ended on 2016-04-15</translation>
    </message>
    <message>
        <source>谷歌新闻不给出结果数，此项从不查询</source>
        <translation>Google News gives no result counts; this item is never queried</translation>
    </message>
    <message>
        <source>搜搜已于 2013 年 9 月并入搜狗（搜狗新闻仍可查询）</source>
        <translation>Soso merged into Sogou in September 2013 (Sogou News can still be queried)</translation>
    </message>
    <message>
        <source>雅虎中国已于 2013 年关闭</source>
        <translation>Yahoo China closed in 2013</translation>
    </message>
</context>
<context>
    <name>ReasonText</name>
    <message>
        <source>无法连接服务器</source>
        <translation>cannot reach the server</translation>
    </message>
    <message>
        <source>请求超时</source>
        <translation>timed out</translation>
    </message>
    <message>
        <source>页面过大</source>
        <translation>page too large</translation>
    </message>
    <message>
        <source>无法识别的页面</source>
        <translation>page not recognised</translation>
    </message>
    <message>
        <source>验证页面</source>
        <translation>verification page</translation>
    </message>
    <message>
        <source>连续被拒绝，本次运行已暂停查询</source>
        <translation>refused too often; not asked again in this run</translation>
    </message>
    <message>
        <source>服务器证书无法验证</source>
        <translation>the server&apos;s certificate cannot be verified</translation>
    </message>
    <message>
        <source>服务要求启用 JavaScript</source>
        <translation>the service requires JavaScript</translation>
    </message>
    <message>
        <source>服务已停止</source>
        <translation>the service is gone</translation>
    </message>
    <message>
        <source>API 密钥无效</source>
        <translation>API key refused</translation>
    </message>
    <message>
        <source>API 配额已用完</source>
        <translation>API quota used up</translation>
    </message>
    <message>
        <source>未设置 API 密钥</source>
        <translation>no API key set</translation>
    </message>
    <message>
        <source>磁盘空间不足</source>
        <translation>no space left on the disk</translation>
    </message>
    <message>
        <source>超出磁盘配额</source>
        <translation>disk quota exceeded</translation>
    </message>
    <message>
        <source>输入/输出错误（设备或磁盘读写失败）</source>
        <translation>input/output error (the device or disk failed to read or write)</translation>
    </message>
    <message>
        <source>没有访问权限</source>
        <translation>permission denied</translation>
    </message>
    <message>
        <source>只读文件系统</source>
        <translation>read-only file system</translation>
    </message>
    <message>
        <source>文件太大</source>
        <translation>file too large</translation>
    </message>
    <message>
        <source>文件或文件夹不存在</source>
        <translation>no such file or folder</translation>
    </message>
    <message>
        <source>路径中的某一项不是文件夹</source>
        <translation>a part of the path is not a folder</translation>
    </message>
    <message>
        <source>这是一个文件夹</source>
        <translation>this is a folder</translation>
    </message>
    <message>
        <source>管道的读取端已关闭</source>
        <translation>the reading end of the pipe is closed</translation>
    </message>
    <message>
        <source>文件名太长</source>
        <translation>file name too long</translation>
    </message>
    <message>
        <source>打开的文件太多</source>
        <translation>too many open files</translation>
    </message>
    <message>
        <source>设备不存在</source>
        <translation>no such device</translation>
    </message>
    <message>
        <source>设备或文件正忙</source>
        <translation>device or file busy</translation>
    </message>
    <message>
        <source>未知错误（%1）</source>
        <translation>unknown error (%1)</translation>
    </message>
    <message>
        <source>文件不存在或被锁定！

%1</source>
        <translation>The file does not exist or is locked!

%1</translation>
    </message>
    <message>
        <source>无法读取文件：%1
%2</source>
        <translation>Cannot read the file: %1
%2</translation>
    </message>
    <message>
        <source>无法读取文件：%1
文件太大（%2 字节以上，最多 %3 字节）</source>
        <translation>Cannot read the file: %1
File too large (over %2 bytes, at most %3)</translation>
    </message>
    <message>
        <source>无法写入文件：%1
%2</source>
        <translation>Cannot write the file: %1
%2</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>会话正被另一个程序使用（%1，进程号 %2）</source>
        <translation>the session is in use by another process (%1, PID %2)</translation>
    </message>
    <message>
        <source>无法创建锁文件 %1</source>
        <translation>cannot create the lock file %1</translation>
    </message>
    <message>
        <source>添加网址列表时</source>
        <translation>adding a site list</translation>
    </message>
    <message>
        <source>读取网址列表时</source>
        <translation>reading the site lists</translation>
    </message>
    <message>
        <source>读取这个网址列表时</source>
        <translation>reading the site list</translation>
    </message>
    <message>
        <source>保存删除时</source>
        <translation>saving the deletions</translation>
    </message>
    <message>
        <source>读取查询记录时</source>
        <translation>reading the runs</translation>
    </message>
    <message>
        <source>读取以前的查询时</source>
        <translation>reading the earlier runs</translation>
    </message>
    <message>
        <source>读取查询结果时</source>
        <translation>reading the answers</translation>
    </message>
    <message>
        <source>开始查询时</source>
        <translation>starting a run</translation>
    </message>
    <message>
        <source>结束查询时</source>
        <translation>ending the run</translation>
    </message>
    <message>
        <source>继续查询时</source>
        <translation>continuing the run</translation>
    </message>
    <message>
        <source>写入查询结果时</source>
        <translation>writing the answers</translation>
    </message>
    <message>
        <source>统计查询结果时</source>
        <translation>counting the answers</translation>
    </message>
    <message>
        <source>读取历史数据时</source>
        <translation>reading the history</translation>
    </message>
    <message>
        <source>%1出错：%2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>不是 postgresql://用户@主机/数据库 形式的地址</source>
        <translation>not a postgresql://user@host/database URL</translation>
    </message>
    <message>
        <source>没有指定服务器</source>
        <translation>no server named</translation>
    </message>
    <message>
        <source>没有指定数据库</source>
        <translation>no database named</translation>
    </message>
    <message>
        <source>会话名只能由小写字母、数字和 _ 组成</source>
        <translation>a session name is small letters, digits and _</translation>
    </message>
    <message>
        <source>“%1”是服务器自己的模式，不能用作会话名</source>
        <translation>&quot;%1&quot; is the server&apos;s own schema, not a session name</translation>
    </message>
    <message>
        <source>%1 可被所有者以外的人读取，已忽略（执行 chmod 600 后可用）</source>
        <translation>%1 may be read by others than its owner; it is ignored (chmod 600 makes it usable)</translation>
    </message>
    <message>
        <source>%1：第 %2 行不是“名称=值”的形式，已跳过</source>
        <translation>%1: line %2 is not NAME=value; it is skipped</translation>
    </message>
    <message>
        <source>无法保存密钥 %1：名称只能由字母、数字和 _ 组成，值不能含换行</source>
        <translation>The secret %1 cannot be kept: a name is letters, digits and _, a value has no line break</translation>
    </message>
    <message>
        <source>%1 中不能保存换行</source>
        <translation>A line break cannot be kept in %1</translation>
    </message>
    <message>
        <source>无法删除文件：%1
%2</source>
        <translation>Cannot remove the file: %1
%2</translation>
    </message>
    <message>
        <source>无法创建文件夹 %1</source>
        <translation>Cannot create the folder %1</translation>
    </message>
    <message>
        <source>%1 没有结束</source>
        <translation>%1 did not finish</translation>
    </message>
    <message>
        <source>须为文本</source>
        <translation>must be a text</translation>
    </message>
    <message>
        <source>含有 GBK 无法表示的字符</source>
        <translation>holds characters GBK cannot write</translation>
    </message>
    <message>
        <source>须为不含空格的可打印 ASCII 字符</source>
        <translation>must be printable ASCII without spaces</translation>
    </message>
    <message>
        <source>须为可打印 ASCII 字符</source>
        <translation>must be printable ASCII</translation>
    </message>
    <message>
        <source>须为文本列表</source>
        <translation>must be a list of texts</translation>
    </message>
    <message>
        <source>不能含有空文本</source>
        <translation>must not hold an empty text</translation>
    </message>
    <message>
        <source>须为 {&quot;start&quot;: ..., &quot;end&quot;: ..., &quot;outsideScript&quot;: ...} 的列表</source>
        <translation>must be a list of {&quot;start&quot;: ..., &quot;end&quot;: ..., &quot;outsideScript&quot;: ...}</translation>
    </message>
    <message>
        <source>须为 {&quot;host&quot;: ..., &quot;path&quot;: ...} 或 null</source>
        <translation>must be {&quot;host&quot;: ..., &quot;path&quot;: ...} or null</translation>
    </message>
    <message>
        <source>host 和 path 须为不含空格的可打印 ASCII 字符</source>
        <translation>host and path must be printable ASCII without spaces</translation>
    </message>
    <message>
        <source>须为非空文本</source>
        <translation>must be a text that is not empty</translation>
    </message>
    <message>
        <source>须为 &quot;markers&quot;、&quot;pageRank&quot;、&quot;none&quot; 或 &quot;json&quot;</source>
        <translation>must be &quot;markers&quot;, &quot;pageRank&quot;, &quot;none&quot; or &quot;json&quot;</translation>
    </message>
    <message>
        <source>须为 true 或 false</source>
        <translation>must be true or false</translation>
    </message>
    <message>
        <source>须为 &quot;gbk&quot;、&quot;utf-8&quot; 或 &quot;auto&quot;</source>
        <translation>must be &quot;gbk&quot;, &quot;utf-8&quot; or &quot;auto&quot;</translation>
    </message>
    <message>
        <source>须为 HTTP 状态码（100 到 999）的列表</source>
        <translation>must be a list of HTTP statuses (100 to 999)</translation>
    </message>
    <message>
        <source>须为路径列表</source>
        <translation>must be a list of paths</translation>
    </message>
    <message>
        <source>须为以“/”开头的路径列表</source>
        <translation>must be a list of paths that start with &quot;/&quot;</translation>
    </message>
    <message>
        <source>须为 {&quot;since&quot;: ..., &quot;reason&quot;: ...} 或 null</source>
        <translation>must be {&quot;since&quot;: ..., &quot;reason&quot;: ...} or null</translation>
    </message>
    <message>
        <source>须为 &quot;GET&quot; 或 &quot;POST&quot;</source>
        <translation>must be &quot;GET&quot; or &quot;POST&quot;</translation>
    </message>
    <message>
        <source>须为可打印 ASCII 的“Name: value”行的列表（不含 {query}）</source>
        <translation>must be a list of &quot;Name: value&quot; lines in printable ASCII (without {query})</translation>
    </message>
    <message>
        <source>须为“Name: value”行的列表</source>
        <translation>must be a list of &quot;Name: value&quot; lines</translation>
    </message>
    <message>
        <source>须为 JSON 指针（&quot;/a/0/b&quot;）或空</source>
        <translation>must be a JSON pointer (&quot;/a/0/b&quot;) or empty</translation>
    </message>
    <message>
        <source>须为 {&quot;status&quot;: N, &quot;pointer&quot;: ..., &quot;equals&quot;: ..., &quot;reason&quot;: &quot;invalidKey&quot; 或 &quot;quotaUsed&quot;} 的列表</source>
        <translation>must be a list of {&quot;status&quot;: N, &quot;pointer&quot;: ..., &quot;equals&quot;: ..., &quot;reason&quot;: &quot;invalidKey&quot; or &quot;quotaUsed&quot;}</translation>
    </message>
    <message>
        <source>须为主机上的路径：以“/”开头</source>
        <translation>must be a path on the host: it starts with &quot;/&quot;</translation>
    </message>
    <message>
        <source>path 须为主机上的路径：以“/”开头</source>
        <translation>path must be a path on the host: it starts with &quot;/&quot;</translation>
    </message>
    <message>
        <source>引用的密钥名称无效（{secret:NAME}）</source>
        <translation>names a secret without a valid name ({secret:NAME})</translation>
    </message>
    <message>
        <source>reader 为 &quot;json&quot; 时不能为空</source>
        <translation>must not be empty when the reader is &quot;json&quot;</translation>
    </message>
    <message>
        <source>或 body 须含有 {query}</source>
        <translation>or body must contain {query}</translation>
    </message>
    <message>
        <source>reader 为 &quot;markers&quot; 时不能为空</source>
        <translation>must not be empty when the reader is &quot;markers&quot;</translation>
    </message>
    <message>
        <source>须含有 {query}</source>
        <translation>must contain {query}</translation>
    </message>
    <message>
        <source>须为 hosts/ 中的一个键（%1）</source>
        <translation>must be one of the hosts/ keys (%1)</translation>
    </message>
    <message>
        <source>host 须为 hosts/ 中的一个键</source>
        <translation>host must be one of the hosts/ keys</translation>
    </message>
    <message>
        <source>pageEncoding 为 &quot;auto&quot; 时不能为空</source>
        <translation>must not be empty when pageEncoding is &quot;auto&quot;</translation>
    </message>
    <message>
        <source>须为查询项目的列表</source>
        <translation>must be a list of kinds</translation>
    </message>
    <message>
        <source>每一项都须有 1 到 13 的 kind</source>
        <translation>every entry needs a kind 1 to 13</translation>
    </message>
    <message>
        <source>出现了两次</source>
        <translation>appears twice</translation>
    </message>
    <message>
        <source>未知字段</source>
        <translation>unknown field</translation>
    </message>
    <message>
        <source>缺失</source>
        <translation>missing</translation>
    </message>
    <message>
        <source>不是 JSON（第 %2 字节处：%1）</source>
        <translation>not JSON (%1 at byte %2)</translation>
    </message>
    <message>
        <source>%1：查询项目 %2</source>
        <translation>%1: kind %2</translation>
    </message>
    <message>
        <source>%1，字段“%2”</source>
        <translation>%1, field &quot;%2&quot;</translation>
    </message>
    <message>
        <source>这不是本程序的会话文件。</source>
        <translation>This is not a refscope session file.</translation>
    </message>
    <message>
        <source>会话的格式（第 %1 版）比本程序新，请使用新版程序打开。</source>
        <translation>The session&apos;s format (version %1) is newer than this program&apos;s; open it with a newer version.</translation>
    </message>
    <message>
        <source>没有安装数据库驱动 %1。</source>
        <translation>The database driver %1 is not installed.</translation>
    </message>
    <message>
        <source>会话中的网址列表 %1 已损坏。</source>
        <translation>Site list %1 of the session is damaged.</translation>
    </message>
    <message>
        <source>无法发送</source>
        <translation>cannot send</translation>
    </message>
    <message>
        <source>无法发送：%1</source>
        <translation>cannot send: %1</translation>
    </message>
    <message>
        <source>没有设置密钥 %1</source>
        <translation>the secret %1 is not set</translation>
    </message>
    <message>
        <source>接收方回答 HTTP %1</source>
        <translation>the receiver answered HTTP %1</translation>
    </message>
    <message>
        <source>机器人拒绝了消息（errcode %1：%2）</source>
        <translation>the robot refused the message (errcode %1: %2)</translation>
    </message>
</context>
<context>
    <name>ReportDialog</name>
    <message>
        <source>导出报告</source>
        <translation>Export report</translation>
    </message>
    <message>
        <source>为客户导出查询报告：每个网站最新的数值与变化、各项查询的走势图、失败或被拦截的项。</source>
        <translation>Export a report for a client: each site&apos;s latest counts and changes, a trend chart per query, the failed or blocked items.</translation>
    </message>
    <message>
        <source>（%1）</source>
        <translation> (%1)</translation>
    </message>
    <message>
        <source>分组：%1</source>
        <translation>Group: %1</translation>
    </message>
    <message>
        <source>同时列出自此日以来的变化</source>
        <translation>Also list the changes since this day</translation>
    </message>
    <message>
        <source>报告.html 或 报告.pdf</source>
        <translation>report.html or report.pdf</translation>
    </message>
    <message>
        <source>选择...</source>
        <translation>Choose...</translation>
    </message>
    <message>
        <source>列表:</source>
        <translation>List:</translation>
    </message>
    <message>
        <source>对比日期:</source>
        <translation>Compare with:</translation>
    </message>
    <message>
        <source>文件:</source>
        <translation>File:</translation>
    </message>
    <message>
        <source>无法读取会话：%1</source>
        <translation>Cannot read the session: %1</translation>
    </message>
    <message>
        <source>会话中还没有网址列表。</source>
        <translation>The session has no site list yet.</translation>
    </message>
    <message>
        <source>会话中没有这个网址列表。</source>
        <translation>The session has no such site list.</translation>
    </message>
    <message>
        <source>这个会话的列表没有分组。</source>
        <translation>This session&apos;s list has no groups.</translation>
    </message>
    <message>
        <source>会话中没有这个分组。</source>
        <translation>The session has no such group.</translation>
    </message>
    <message>
        <source>这个列表还没有查询过。</source>
        <translation>This list has not been queried yet.</translation>
    </message>
    <message>
        <source>-报告.html</source>
        <translation>-report.html</translation>
    </message>
    <message>
        <source>网页 (*.html);;PDF 文件 (*.pdf)</source>
        <translation>Web page (*.html);;PDF file (*.pdf)</translation>
    </message>
    <message>
        <source>请选择报告文件。</source>
        <translation>Choose the report file.</translation>
    </message>
    <message>
        <source>报告文件须以 .html 或 .pdf 结尾。</source>
        <translation>The report file must end in .html or .pdf.</translation>
    </message>
    <message>
        <source>无法写入报告：%1</source>
        <translation>Cannot write the report: %1</translation>
    </message>
    <message>
        <source>报告已导出到 %1。</source>
        <translation>Report exported to %1.</translation>
    </message>
</context>
<context>
    <name>ResultFilterBar</name>
    <message>
        <source>任何状态</source>
        <translation>Any state</translation>
    </message>
    <message>
        <source>有数值</source>
        <translation>Has a count</translation>
    </message>
    <message>
        <source>失败</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>被拦截</source>
        <translation>Blocked</translation>
    </message>
    <message>
        <source>未查询</source>
        <translation>Not asked</translation>
    </message>
    <message>
        <source>筛选网址</source>
        <translation>Filter sites</translation>
    </message>
    <message>
        <source>只显示网址中含有这段文字的行</source>
        <translation>Show only the rows whose site holds this text</translation>
    </message>
    <message>
        <source>状态和数值范围针对的项目</source>
        <translation>The item the state and count range apply to</translation>
    </message>
    <message>
        <source>数值</source>
        <translation>Count</translation>
    </message>
    <message>
        <source>最小</source>
        <translation>min</translation>
    </message>
    <message>
        <source>至</source>
        <translation>to</translation>
    </message>
    <message>
        <source>最大</source>
        <translation>max</translation>
    </message>
    <message>
        <source>清除筛选</source>
        <translation>Clear filter</translation>
    </message>
    <message>
        <source>导出只含显示的行</source>
        <translation>Export shown rows only</translation>
    </message>
    <message>
        <source>筛选时，导出列表数据只写显示的行；不选则写全部行</source>
        <translation>When filtering, exporting the list data writes only the rows shown; unticked, all rows</translation>
    </message>
    <message>
        <source>查找网址 (Ctrl+F)</source>
        <translation>Find site (Ctrl+F)</translation>
    </message>
    <message>
        <source>查找网址</source>
        <translation>Find site</translation>
    </message>
    <message>
        <source>在列表中查找网址</source>
        <translation>Find a site in the list</translation>
    </message>
    <message>
        <source>所有项目</source>
        <translation>All items</translation>
    </message>
    <message>
        <source>正在筛选...</source>
        <translation>Filtering...</translation>
    </message>
    <message>
        <source>显示 %1 / %2 行</source>
        <translation>Showing %1 / %2 rows</translation>
    </message>
    <message>
        <source>共 %1 行</source>
        <translation>%1 rows</translation>
    </message>
    <message>
        <source>找不到含有“%1”的网址。</source>
        <translation>No site holds &quot;%1&quot;.</translation>
    </message>
</context>
<context>
    <name>ResultView</name>
    <message>
        <source>删除选中行</source>
        <translation>Delete selected rows</translation>
    </message>
    <message>
        <source>从列表中删除选中的行（可以撤销）</source>
        <translation>Delete the selected rows from the list (can be undone)</translation>
    </message>
    <message>
        <source>撤销删除</source>
        <translation>Undo delete</translation>
    </message>
    <message>
        <source>把刚删除的行放回列表</source>
        <translation>Put the rows just deleted back into the list</translation>
    </message>
    <message>
        <source>查询进行中，不能删除行。</source>
        <translation>A run is going on; rows cannot be deleted.</translation>
    </message>
    <message>
        <source>已删除 %1 行，按 Ctrl+Z 撤销。</source>
        <translation>Deleted %1 rows; Ctrl+Z undoes it.</translation>
    </message>
    <message>
        <source>已恢复 %1 行。</source>
        <translation>Restored %1 rows.</translation>
    </message>
    <message>
        <source>已在浏览器中打开网页。</source>
        <translation>Opened the page in the browser.</translation>
    </message>
    <message>
        <source>无法在浏览器中打开网页。</source>
        <translation>Cannot open the page in the browser.</translation>
    </message>
    <message>
        <source>列表菜单</source>
        <translation>List menu</translation>
    </message>
    <message>
        <source>打开网页</source>
        <translation>Open page</translation>
    </message>
    <message>
        <source>在浏览器中打开对方网站</source>
        <translation>Open the site in the browser</translation>
    </message>
    <message>
        <source>导出选中行</source>
        <translation>Export selected rows</translation>
    </message>
    <message>
        <source>历史趋势</source>
        <translation>History</translation>
    </message>
    <message>
        <source>查看该网址历次查询的数值变化</source>
        <translation>See how this site&apos;s counts changed over the runs</translation>
    </message>
    <message>
        <source>没有选中的行可以复制。</source>
        <translation>No selected rows to copy.</translation>
    </message>
    <message>
        <source>已复制 %1 行。</source>
        <translation>Copied %1 rows.</translation>
    </message>
</context>
<context>
    <name>ScheduleCommand</name>
    <message>
        <source>refscope-batch: the user timer %1 is enabled</source>
        <translation>refscope-batch: the user timer %1 is enabled</translation>
    </message>
    <message>
        <source>refscope-batch: wrote %1 and %2, but no user systemd answers here; add these lines to your crontab (crontab -e):</source>
        <translation>refscope-batch: wrote %1 and %2, but no user systemd answers here; add these lines to your crontab (crontab -e):</translation>
    </message>
    <message>
        <source>refscope-batch: no schedule is left; the user timer %1 is removed (drop any crontab line that runs this session&apos;s --run-due)</source>
        <translation>refscope-batch: no schedule is left; the user timer %1 is removed (drop any crontab line that runs this session&apos;s --run-due)</translation>
    </message>
    <message>
        <source>refscope-batch: </source>
        <translation>refscope-batch: </translation>
    </message>
    <message>
        <source>refscope-batch: no session %1</source>
        <translation>refscope-batch: no session %1</translation>
    </message>
    <message>
        <source>refscope-batch: cannot open the session %1: %2</source>
        <translation>refscope-batch: cannot open the session %1: %2</translation>
    </message>
    <message>
        <source>refscope-batch: the session has no list named &quot;%1&quot;</source>
        <translation>refscope-batch: the session has no list named &quot;%1&quot;</translation>
    </message>
    <message>
        <source>refscope-batch: the session has no list yet</source>
        <translation>refscope-batch: the session has no list yet</translation>
    </message>
    <message>
        <source>refscope-batch: --alert and --webhook set one list: name it with --list</source>
        <translation>refscope-batch: --alert and --webhook set one list: name it with --list</translation>
    </message>
    <message>
        <source>the group &quot;%1&quot;</source>
        <translation>the group &quot;%1&quot;</translation>
    </message>
    <message>
        <source>the list &quot;%1&quot;</source>
        <translation>the list &quot;%1&quot;</translation>
    </message>
    <message>
        <source>refscope-batch: no kind is ticked (--kinds LIST)</source>
        <translation>refscope-batch: no kind is ticked (--kinds LIST)</translation>
    </message>
    <message>
        <source>refscope-batch: cannot write the session: </source>
        <translation>refscope-batch: cannot write the session: </translation>
    </message>
    <message>
        <source>refscope-batch: %1 runs %2; next run %3</source>
        <translation>refscope-batch: %1 runs %2; next run %3</translation>
    </message>
    <message>
        <source>refscope-batch: %1 has no schedule</source>
        <translation>refscope-batch: %1 has no schedule</translation>
    </message>
    <message>
        <source>refscope-batch: %1 runs by the clock no more</source>
        <translation>refscope-batch: %1 runs by the clock no more</translation>
    </message>
    <message>
        <source>refscope-batch: %1 tells: %2</source>
        <translation>refscope-batch: %1 tells: %2</translation>
    </message>
    <message>
        <source>refscope-batch: %1 posts no more</source>
        <translation>refscope-batch: %1 posts no more</translation>
    </message>
    <message>
        <source>refscope-batch: %1 posts its changes (%2)</source>
        <translation>refscope-batch: %1 posts its changes (%2)</translation>
    </message>
</context>
<context>
    <name>ScheduleDialog</name>
    <message>
        <source>一</source>
        <translation>Mon</translation>
    </message>
    <message>
        <source>二</source>
        <translation>Tue</translation>
    </message>
    <message>
        <source>三</source>
        <translation>Wed</translation>
    </message>
    <message>
        <source>四</source>
        <translation>Thu</translation>
    </message>
    <message>
        <source>五</source>
        <translation>Fri</translation>
    </message>
    <message>
        <source>六</source>
        <translation>Sat</translation>
    </message>
    <message>
        <source>日</source>
        <translation>Sun</translation>
    </message>
    <message>
        <source>定时查询</source>
        <translation>Scheduled runs</translation>
    </message>
    <message>
        <source>列表：</source>
        <translation>List:</translation>
    </message>
    <message>
        <source>列表名称：</source>
        <translation>List name:</translation>
    </message>
    <message>
        <source>客户或分组，可空</source>
        <translation>client or group, may be empty</translation>
    </message>
    <message>
        <source>分组：</source>
        <translation>Group:</translation>
    </message>
    <message>
        <source>查询项目：</source>
        <translation>Items:</translation>
    </message>
    <message>
        <source>每天</source>
        <translation>Every day</translation>
    </message>
    <message>
        <source>每隔几天</source>
        <translation>Every few days</translation>
    </message>
    <message>
        <source>每周几</source>
        <translation>On weekdays</translation>
    </message>
    <message>
        <source> 天</source>
        <translation> days</translation>
    </message>
    <message>
        <source>时间：</source>
        <translation>Time:</translation>
    </message>
    <message>
        <source>下次运行：</source>
        <translation>Next run:</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>取消定时</source>
        <translation>Remove schedule</translation>
    </message>
    <message>
        <source>无法打开会话：</source>
        <translation>Cannot open the session: </translation>
    </message>
    <message>
        <source>分组：%1（其中所有列表）</source>
        <translation>Group: %1 (all its lists)</translation>
    </message>
    <message>
        <source>已定时：%1</source>
        <translation>Scheduled: %1</translation>
    </message>
    <message>
        <source>尚未定时。</source>
        <translation>Not scheduled yet.</translation>
    </message>
    <message>
        <source>请选择星期几</source>
        <translation>Choose the weekdays</translation>
    </message>
    <message>
        <source>会话中还没有列表：请先导入并查询一次。</source>
        <translation>The session has no list yet: import one and run it once first.</translation>
    </message>
    <message>
        <source>请选择星期几。</source>
        <translation>Choose the weekdays.</translation>
    </message>
    <message>
        <source>请勾选至少一个查询项目。</source>
        <translation>Tick at least one item.</translation>
    </message>
    <message>
        <source>无法写入会话：</source>
        <translation>Cannot write the session: </translation>
    </message>
    <message>
        <source>已保存，并启用了用户定时器 %1。</source>
        <translation>Saved, and the user timer %1 is enabled.</translation>
    </message>
    <message>
        <source>已保存。这里没有可用的 systemd 用户实例，请把下面几行加入 crontab（crontab -e）：</source>
        <translation>Saved. There is no systemd user instance here; add these lines to the crontab (crontab -e):</translation>
    </message>
    <message>
        <source>已保存，但无法安装定时器：</source>
        <translation>Saved, but the timer cannot be installed: </translation>
    </message>
    <message>
        <source>它没有定时。</source>
        <translation>It has no schedule.</translation>
    </message>
    <message>
        <source>已取消定时。</source>
        <translation>Schedule removed.</translation>
    </message>
    <message>
        <source>列表 %1</source>
        <translation>List %1</translation>
    </message>
    <message>
        <source>%1（%2）</source>
        <translation>%1 (%2)</translation>
    </message>
</context>
<context>
    <name>ScreenshotAutorun</name>
    <message>
        <source>加载网址列表结束</source>
        <translation>Site list loaded</translation>
    </message>
    <message>
        <source>执行完毕</source>
        <translation>Finished</translation>
    </message>
    <message>
        <source>线程: 0</source>
        <translation>Threads: 0</translation>
    </message>
</context>
<context>
    <name>ServerSessionDialog</name>
    <message>
        <source>打开服务器会话</source>
        <translation>Open server session</translation>
    </message>
    <message>
        <source>多台机器共用一个 PostgreSQL 服务器上的会话，一起查询同一个网址列表。</source>
        <translation>Several machines share a session on a PostgreSQL server and query one site list together.</translation>
    </message>
    <message>
        <source>postgresql://用户名@主机:端口/数据库?session=名称</source>
        <translation>postgresql://user@host:port/database?session=name</translation>
    </message>
    <message>
        <source>留空时使用 PGPASSWORD 或 ~/.pgpass</source>
        <translation>empty: PGPASSWORD or ~/.pgpass</translation>
    </message>
    <message>
        <source>地址:</source>
        <translation>Address:</translation>
    </message>
    <message>
        <source>密码:</source>
        <translation>Password:</translation>
    </message>
    <message>
        <source>地址无法使用：</source>
        <translation>The address cannot be used: </translation>
    </message>
</context>
<context>
    <name>ServiceCheckDialog</name>
    <message>
        <source>0（无结果）</source>
        <translation>0 (no results)</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>检查服务</source>
        <translation>Check services</translation>
    </message>
    <message>
        <source>正在用 %1 检查勾选的项目...</source>
        <translation>Checking the ticked items with %1...</translation>
    </message>
    <message>
        <source>项目</source>
        <translation>Item</translation>
    </message>
    <message>
        <source>服务</source>
        <translation>Service</translation>
    </message>
    <message>
        <source>结果</source>
        <translation>Result</translation>
    </message>
    <message>
        <source>页面已保存：</source>
        <translation>Page saved: </translation>
    </message>
    <message>
        <source>（</source>
        <translation> (</translation>
    </message>
    <message>
        <source>）</source>
        <translation>)</translation>
    </message>
    <message>
        <source>每个仍在服务的项目都读到了结果数。</source>
        <translation>Every item still in service read a count.</translation>
    </message>
    <message>
        <source>有项目没有读到结果数：被拦截的请稍后再试；无法识别的页面已保存在设置文件夹，可据此修改 services.json。</source>
        <translation>Some items read no count: try the blocked ones later; the pages not recognised are saved in the settings folder, to fix services.json by.</translation>
    </message>
</context>
<context>
    <name>ServicePanel</name>
    <message>
        <source>服务状态</source>
        <translation>Service status</translation>
    </message>
    <message>
        <source>显示或隐藏各服务和代理的状态</source>
        <translation>Show or hide the state of each service and proxy</translation>
    </message>
    <message>
        <source>服务</source>
        <translation>Service</translation>
    </message>
    <message>
        <source>结果</source>
        <translation>Result</translation>
    </message>
    <message>
        <source>失败</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>被拦截</source>
        <translation>Blocked</translation>
    </message>
    <message>
        <source>暂缓至</source>
        <translation>Held until</translation>
    </message>
    <message>
        <source>状态</source>
        <translation>State</translation>
    </message>
    <message>
        <source>代理</source>
        <translation>Proxy</translation>
    </message>
    <message>
        <source>连续失败</source>
        <translation>Failures in a row</translation>
    </message>
    <message>
        <source>已暂停</source>
        <translation>paused</translation>
    </message>
    <message>
        <source>正常</source>
        <translation>normal</translation>
    </message>
    <message>
        <source>已停用</source>
        <translation>set aside</translation>
    </message>
    <message>
        <source>可用</source>
        <translation>available</translation>
    </message>
    <message>
        <source>%1：完成 %2，失败 %3，被拦截 %4</source>
        <translation>%1: %2 done, %3 failed, %4 blocked</translation>
    </message>
    <message>
        <source>本次查询：
</source>
        <translation>This run:
</translation>
    </message>
</context>
<context>
    <name>ServiceSetup</name>
    <message>
        <source>服务定义文件有误，已使用内置定义：

</source>
        <translation>The service definitions file is wrong; the built-in definitions are in use:

</translation>
    </message>
    <message>
        <source>无法读取 API 密钥：</source>
        <translation>Cannot read the API keys: </translation>
    </message>
</context>
<context>
    <name>SessionMenu</name>
    <message>
        <source>新建会话</source>
        <translation>New session</translation>
    </message>
    <message>
        <source>新建一个空的会话文件</source>
        <translation>Create an empty session file</translation>
    </message>
    <message>
        <source>打开会话</source>
        <translation>Open session</translation>
    </message>
    <message>
        <source>文件...</source>
        <translation>File...</translation>
    </message>
    <message>
        <source>打开一个会话文件</source>
        <translation>Open a session file</translation>
    </message>
    <message>
        <source>服务器...</source>
        <translation>Server...</translation>
    </message>
    <message>
        <source>打开 PostgreSQL 服务器上多台机器共用的会话</source>
        <translation>Open a session shared by several machines on a PostgreSQL server</translation>
    </message>
    <message>
        <source>最近的会话</source>
        <translation>Recent sessions</translation>
    </message>
    <message>
        <source>导出历史...</source>
        <translation>Export history...</translation>
    </message>
    <message>
        <source>把每个网址历次查询的数值导出为 CSV 文件</source>
        <translation>Export every site&apos;s counts from all runs as a CSV file</translation>
    </message>
    <message>
        <source>导出报告...</source>
        <translation>Export report...</translation>
    </message>
    <message>
        <source>为客户导出 HTML 或 PDF 报告：最新数值、变化、走势图与失败的项</source>
        <translation>Export an HTML or PDF report for a client: latest counts, changes, trend charts and failed items</translation>
    </message>
    <message>
        <source>变化</source>
        <translation>Changes</translation>
    </message>
    <message>
        <source>每个数值旁显示与上一次查询相比的变化</source>
        <translation>Show beside each count its change since the previous run</translation>
    </message>
    <message>
        <source>打开会话 %1</source>
        <translation>Open session %1</translation>
    </message>
    <message>
        <source>请先停止查询。</source>
        <translation>Stop the run first.</translation>
    </message>
    <message>
        <source>新会话.db</source>
        <translation>new-session.db</translation>
    </message>
    <message>
        <source>会话文件 (*.db);;所有文件 (*)</source>
        <translation>Session files (*.db);;All files (*)</translation>
    </message>
    <message>
        <source>地址无法使用：</source>
        <translation>The address cannot be used: </translation>
    </message>
    <message>
        <source>无法打开会话：%1

%2

%3</source>
        <translation>Cannot open the session: %1

%2

%3</translation>
    </message>
    <message>
        <source>仍在使用会话“%1”。</source>
        <translation>Still using session &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>没有打开的会话，查询结果不会保存。</source>
        <translation>No session is open; the results will not be saved.</translation>
    </message>
    <message>
        <source>无法打开会话：</source>
        <translation>Cannot open the session: </translation>
    </message>
    <message>
        <source>上次的查询没有正常结束（会话：%1）。
还有 %2 个网址没有查完，要继续查询吗？</source>
        <translation>The last run did not end normally (session: %1).
%2 sites are still unfinished. Continue the run?</translation>
    </message>
    <message>
        <source>无法导出历史：%1</source>
        <translation>Cannot export the history: %1</translation>
    </message>
    <message>
        <source>共导出了 %1 条历史数据。</source>
        <translation>Exported %1 history lines.</translation>
    </message>
    <message>
        <source>没有可以比较的上一次查询。</source>
        <translation>There is no previous run to compare with.</translation>
    </message>
    <message>
        <source>历史趋势 - </source>
        <translation>History - </translation>
    </message>
    <message>
        <source>默认会话</source>
        <translation>Default session</translation>
    </message>
    <message>
        <source>会话中的列表</source>
        <translation>Lists in the session</translation>
    </message>
    <message>
        <source>未分组</source>
        <translation>No group</translation>
    </message>
    <message>
        <source>列表 %1</source>
        <translation>List %1</translation>
    </message>
    <message>
        <source>%1（%2 行）</source>
        <translation>%1 (%2 rows)</translation>
    </message>
    <message>
        <source>在表格中显示这个列表和它最近一次查询的结果</source>
        <translation>Show this list and its latest results in the table</translation>
    </message>
    <message>
        <source>无法读取这个列表：</source>
        <translation>Cannot read this list: </translation>
    </message>
    <message>
        <source>（还没有列表）</source>
        <translation>(no lists yet)</translation>
    </message>
    <message>
        <source>正在打开会话，请等它打开后再试。</source>
        <translation>A session is being opened; try again once it is open.</translation>
    </message>
    <message>
        <source>正在打开会话...</source>
        <translation>Opening the session...</translation>
    </message>
    <message>
        <source>已取消打开会话。%1</source>
        <translation>Opening the session was cancelled. %1</translation>
    </message>
    <message>
        <source>正在处理列表，请等它完成或取消后再试。</source>
        <translation>A list operation is under way. Wait for it to finish or cancel it, then try again.</translation>
    </message>
</context>
<context>
    <name>SideBar</name>
    <message>
        <source>侧边栏</source>
        <translation>Side bar</translation>
    </message>
    <message>
        <source>侧边拦(&amp;L)</source>
        <translation>Side bar (&amp;L)</translation>
    </message>
</context>
<context>
    <name>WidgetPrompter</name>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>另存为</source>
        <translation>Save as</translation>
    </message>
    <message>
        <source>打开</source>
        <translation>Open</translation>
    </message>
</context>
</TS>
