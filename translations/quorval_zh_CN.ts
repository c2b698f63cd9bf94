<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>AuditTrail</name>
    <message>
        <source>entry %1</source>
        <translation>条目 %1</translation>
    </message>
    <message>
        <source>entry %1 follows entry %2: the entries between are missing</source>
        <translation>条目 %1 紧随条目 %2：其间的条目缺失</translation>
    </message>
    <message>
        <source>its Prev is not the Hash of the entry before it</source>
        <translation>其 Prev 不是前一条目的 Hash</translation>
    </message>
    <message>
        <source>its Hash does not match its content</source>
        <translation>其 Hash 与其内容不符</translation>
    </message>
    <message>
        <source>group %1</source>
        <translation>测量组 %1</translation>
    </message>
    <message>
        <source>stored without an entry (an earlier version or another tool)</source>
        <translation>保存时没有条目（早期版本或其他工具）</translation>
    </message>
    <message>
        <source>stored again after its delete (entry %1) without an entry</source>
        <translation>在删除（条目 %1）之后又被保存，但没有条目</translation>
    </message>
    <message>
        <source>its content no longer matches its last entry (entry %1)</source>
        <translation>其内容与其最后一个条目（条目 %1）不再相符</translation>
    </message>
    <message>
        <source>no longer stored, and its last entry (entry %1) is no delete</source>
        <translation>已不在数据库中，而其最后一个条目（条目 %1）不是删除</translation>
    </message>
</context>
<context>
    <name>BufferJournal</name>
    <message>
        <source>the folder %1 cannot be created</source>
        <translation>无法创建文件夹 %1</translation>
    </message>
    <message>
        <source>the folder %1 cannot be written</source>
        <translation>无法写入文件夹 %1</translation>
    </message>
    <message>
        <source>every journal in %1 is in use</source>
        <translation>%1 中的所有日志都在使用中</translation>
    </message>
    <message>
        <source>%1 cannot be read: %2</source>
        <translation>无法读取 %1：%2</translation>
    </message>
    <message>
        <source>%1 cannot be renamed: %2</source>
        <translation>无法重命名 %1：%2</translation>
    </message>
    <message>
        <source>%1 cannot be written: %2</source>
        <translation>无法写入 %1：%2</translation>
    </message>
    <message>
        <source>%1 is not a regular file</source>
        <translation>%1 不是普通文件</translation>
    </message>
</context>
<context>
    <name>Cli</name>
    <message>
        <source>--curves needs the name of a curve file</source>
        <translation>--curves 需要曲线文件名</translation>
    </message>
    <message>
        <source>Try &apos;%1 --help&apos;.</source>
        <translation>请运行 &apos;%1 --help&apos; 查看帮助。</translation>
    </message>
    <message>
        <source>--names takes en or zh_CN, not &apos;%1&apos;</source>
        <translation>--names 的取值为 en 或 zh_CN，而不是 &apos;%1&apos;</translation>
    </message>
    <message>
        <source>no command given</source>
        <translation>未给出命令</translation>
    </message>
    <message>
        <source>unknown command &apos;%1&apos;</source>
        <translation>未知命令 &apos;%1&apos;</translation>
    </message>
    <message>
        <source>no curve file %1</source>
        <translation>曲线文件 %1 不存在</translation>
    </message>
    <message>
        <source>cannot read the curve file %1: %2</source>
        <translation>无法读取曲线文件 %1：%2</translation>
    </message>
    <message>
        <source>Try &apos;%1 %2 --help&apos;.</source>
        <translation>请运行 &apos;%1 %2 --help&apos; 查看帮助。</translation>
    </message>
    <message>
        <source>  Record %1 of %2</source>
        <translation>  第 %1 条记录，共 %2 条</translation>
    </message>
    <message>
        <source>  Record %1 of %2, about %3 left</source>
        <translation>  第 %1 条记录，共 %2 条，约剩 %3</translation>
    </message>
    <message>
        <source>%1 (by number)</source>
        <translation>%1（按编号）</translation>
    </message>
    <message>
        <source>Usage: %1 convert --probe PROBE --material MATERIAL --scale SCALE HL...
       %1 convert --strength --material MATERIAL HL...

Converts Leeb rebound readings (HL) with the program&apos;s conversion curves and
prints each result on a line of its own, in the order given, as the shortest
decimal that reads back as the same single-precision value.

Options:
  --probe PROBE        impact device, by name or number
  --material MATERIAL  material, by name or number (quote names with blanks)
  --scale SCALE        HV, HB, HRC, HS, HRB or HRA (1..6); HL (0) prints the
                       readings unchanged; σb (sb, 7) is tensile strength
  --strength           tensile strength (σb): the material is one of the
                       strength materials and the probe plays no part
  -h, --help           show this help

Probes: %2
Materials: %3
Strength materials: %4

A curve from the curve file (see &apos;%1 curves&apos;) converts in place of the
program&apos;s own, and a line on standard error names it.

A reading outside the curve&apos;s range, or a probe, material and scale without a
curve on this PC, is an error: nothing is printed on standard output, the
reason goes to standard error and the exit status is 1.
</source>
        <translation>用法：%1 convert --probe PROBE --material MATERIAL --scale SCALE HL...
      %1 convert --strength --material MATERIAL HL...

用本程序的换算曲线换算里氏硬度读数（HL），按给出的顺序每行输出一个结果，
以能读回同一单精度值的最短十进制数表示。

选项：
  --probe PROBE        冲击装置，名称或编号
  --material MATERIAL  材料，名称或编号（含空格的名称请加引号）
  --scale SCALE        HV、HB、HRC、HS、HRB 或 HRA（1..6）；HL（0）原样输出
                       读数；σb（sb，7）为抗拉强度
  --strength           抗拉强度（σb）：材料为强度材料之一，与冲击装置无关
  -h, --help           显示本帮助

冲击装置：%2
材料：%3
强度材料：%4

曲线文件中的曲线（见 &apos;%1 curves&apos;）代替本程序自带的曲线进行换算，
并在标准错误输出中注明。

读数超出曲线范围，或本机没有该冲击装置、材料和硬度制的曲线，均为错误：
标准输出不输出任何内容，原因写入标准错误输出，退出状态为 1。
</translation>
    </message>
    <message>
        <source>material %1</source>
        <translation>材料 %1</translation>
    </message>
    <message>
        <source>%1 curve for %2</source>
        <translation>%2 的 %1 曲线</translation>
    </message>
    <message>
        <source>%1 curve for probe %2, %3</source>
        <translation>冲击装置 %2、%3 的 %1 曲线</translation>
    </message>
    <message>
        <source>unknown scale &apos;%1&apos;</source>
        <translation>未知硬度制 &apos;%1&apos;</translation>
    </message>
    <message>
        <source>--strength converts into σb, not into %1</source>
        <translation>--strength 换算为 σb，不能换算为 %1</translation>
    </message>
    <message>
        <source>--scale is missing</source>
        <translation>缺少 --scale</translation>
    </message>
    <message>
        <source>unknown probe &apos;%1&apos;</source>
        <translation>未知冲击装置 &apos;%1&apos;</translation>
    </message>
    <message>
        <source>--probe is missing</source>
        <translation>缺少 --probe</translation>
    </message>
    <message>
        <source>--material is missing</source>
        <translation>缺少 --material</translation>
    </message>
    <message>
        <source>unknown strength material &apos;%1&apos;</source>
        <translation>未知强度材料 &apos;%1&apos;</translation>
    </message>
    <message>
        <source>unknown material &apos;%1&apos;</source>
        <translation>未知材料 &apos;%1&apos;</translation>
    </message>
    <message>
        <source>no readings given</source>
        <translation>未给出读数</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is no reading in HL</source>
        <translation>&apos;%1&apos; 不是 HL 读数</translation>
    </message>
    <message>
        <source>There is no %1.</source>
        <translation>没有%1。</translation>
    </message>
    <message>
        <source>The coefficients of the %1 are not on this PC.</source>
        <translation>本机没有%1的系数。</translation>
    </message>
    <message>
        <source>Reading %1 HL lies outside the range %2 to %3 HL of the %4.</source>
        <translation>读数 %1 HL 超出%4的范围 %2 至 %3 HL。</translation>
    </message>
    <message>
        <source>unexpected argument &apos;%1&apos;</source>
        <translation>多余的参数 &apos;%1&apos;</translation>
    </message>
    <message>
        <source>%1: %2 faulty row(s) would be skipped</source>
        <translation>%1：将跳过 %2 个有误的行</translation>
    </message>
    <message>
        <source>%1: every row is good; %2 curve(s) installed or corrected
</source>
        <translation>%1：所有行均无误；安装或修正了 %2 条曲线
</translation>
    </message>
    <message>
        <source>cannot read %1: %2</source>
        <translation>无法读取 %1：%2</translation>
    </message>
    <message>
        <source>group %1 holds %2 values; the first %3 are written</source>
        <translation>测量组 %1 有 %2 个数值；只输出前 %3 个</translation>
    </message>
    <message>
        <source>group %1 is left out: %2</source>
        <translation>略去测量组 %1：%2</translation>
    </message>
    <message>
        <source>%1 group(s) left out; the other %2 are written</source>
        <translation>略去 %1 个测量组；其余 %2 个已输出</translation>
    </message>
    <message>
        <source>--port is missing</source>
        <translation>缺少 --port</translation>
    </message>
    <message>
        <source>bad --%1</source>
        <translation>--%1 的值无效</translation>
    </message>
    <message>
        <source>Download incomplete: %1.</source>
        <translation>下载不完整：%1。</translation>
    </message>
    <message>
        <source>Warning: the instrument did not answer the disconnect request; the file was downloaded in full.</source>
        <translation>警告：仪器未应答断开请求；文件已完整下载。</translation>
    </message>
    <message>
        <source>Interrupted: %1.</source>
        <translation>已中断：%1。</translation>
    </message>
    <message>
        <source>the file header did not arrive</source>
        <translation>未收到文件头</translation>
    </message>
    <message>
        <source>%1 of %2 records received; the buffer holds %3</source>
        <translation>收到 %1 条记录，共 %2 条；缓冲区可容纳 %3 条</translation>
    </message>
    <message>
        <source>%1 of %2 records received</source>
        <translation>收到 %1 条记录，共 %2 条</translation>
    </message>
    <message>
        <source>saving group %1 into %2 failed: %3</source>
        <translation>将测量组 %1 保存到 %2 失败：%3</translation>
    </message>
    <message>
        <source>%1 of %2 groups saved, %3 stored already and skipped</source>
        <translation>保存了 %1 个测量组（共 %2 个），%3 个已保存过，已跳过</translation>
    </message>
    <message>
        <source>%1 groups saved into %2, %3 stored already and skipped</source>
        <translation>%1 个测量组已保存到 %2，%3 个已保存过，已跳过</translation>
    </message>
    <message>
        <source>Capturing live groups from %1; Ctrl-C stops.</source>
        <translation>正在从 %1 实时接收测量组；按 Ctrl-C 停止。</translation>
    </message>
    <message>
        <source>--db and the identification of the groups need --save</source>
        <translation>--db 和测量组的标识需要与 --save 一起使用</translation>
    </message>
    <message>
        <source>no measurement database was found; a new one has been created: %1</source>
        <translation>未找到测量数据库；已新建：%1</translation>
    </message>
    <message>
        <source>cannot save into %1: %2</source>
        <translation>无法保存到 %1：%2</translation>
    </message>
    <message>
        <source>nothing saved: the file was not downloaded in full</source>
        <translation>未保存任何内容：文件未完整下载</translation>
    </message>
    <message>
        <source>group %1 is stored already as group %2 in %3, which cannot be read: %4</source>
        <translation>测量组 %1 已作为测量组 %2 保存在 %3 中，但该组无法读取：%4</translation>
    </message>
    <message>
        <source>--count needs a whole number from 1</source>
        <translation>--count 需要不小于 1 的整数</translation>
    </message>
    <message>
        <source>The instrument did not answer the disconnect request.</source>
        <translation>仪器未应答断开请求。</translation>
    </message>
    <message>
        <source>Interrupted while connecting: the connection was abandoned.</source>
        <translation>连接时被中断：已放弃连接。</translation>
    </message>
    <message>
        <source>Interrupted.</source>
        <translation>已中断。</translation>
    </message>
    <message>
        <source>--lang takes en or zh_CN, not &apos;%1&apos;</source>
        <translation>--lang 的取值为 en 或 zh_CN，而不是 &apos;%1&apos;</translation>
    </message>
    <message>
        <source>could not write to standard output: %1</source>
        <translation>无法写入标准输出：%1</translation>
    </message>
    <message>
        <source>standard output</source>
        <translation>标准输出</translation>
    </message>
    <message>
        <source>cannot write %1: %2</source>
        <translation>无法写入 %1：%2</translation>
    </message>
    <message>
        <source>writing to %1 failed: %2</source>
        <translation>写入 %1 失败：%2</translation>
    </message>
    <message>
        <source>Usage: %1 ports [PATH...]

Lists the serial ports the system reports, one a line, in four columns
separated by tabs: the name to give to --port, the description, the USB
vendor:product ids (empty when unknown), and &quot;busy&quot; when another program
holds the port, &quot;no access&quot; when this user may not read and write the
device, else &quot;free&quot;. Device paths given as arguments (such as a
pseudo-terminal, which the system never lists) are listed too; a path that
is no character device is named on standard error, and the exit status is
then 1.

Options:
  -h, --help    show this help
</source>
        <translation>用法：%1 ports [PATH...]

列出系统报告的串口，每行一个，分四列，以制表符分隔：传给 --port 的名称、
说明、USB 厂商:产品编号（未知时为空），以及状态：其他程序占用该串口时为
&quot;busy&quot;，本用户无权读写该设备时为 &quot;no access&quot;，否则为 &quot;free&quot;。作为参数给出的
设备路径（例如系统从不列出的伪终端）也会列出；不是字符设备的路径在标准错误
输出中注明，此时退出状态为 1。

选项：
  -h, --help    显示本帮助
</translation>
    </message>
    <message>
        <source>%1 is not a serial port: %2.</source>
        <translation>%1 不是串口：%2。</translation>
    </message>
    <message>
        <source>--%1 takes at most %2 characters</source>
        <translation>--%1 最多 %2 个字符</translation>
    </message>
    <message>
        <source>--%1 takes one line without control characters</source>
        <translation>--%1 只能是一行，不能含控制字符</translation>
    </message>
    <message>
        <source>--%1 takes no control characters other than line breaks</source>
        <translation>--%1 除换行外不能含控制字符</translation>
    </message>
    <message>
        <source>--%1 needs a date as yyyy-MM-dd, not &apos;%2&apos;</source>
        <translation>--%1 需要 yyyy-MM-dd 格式的日期，而不是 &apos;%2&apos;</translation>
    </message>
    <message>
        <source>--since is after --until</source>
        <translation>--since 晚于 --until</translation>
    </message>
    <message>
        <source>--probe: unknown probe &apos;%1&apos;</source>
        <translation>--probe：未知冲击装置 &apos;%1&apos;</translation>
    </message>
    <message>
        <source>--material: unknown material &apos;%1&apos;</source>
        <translation>--material：未知材料 &apos;%1&apos;</translation>
    </message>
    <message>
        <source>--scale: unknown scale &apos;%1&apos;</source>
        <translation>--scale：未知硬度制 &apos;%1&apos;</translation>
    </message>
    <message>
        <source>--text takes one line without control characters</source>
        <translation>--text 只能是一行，不能含控制字符</translation>
    </message>
    <message>
        <source>  --part TEXT, --lot TEXT, --location TEXT, --operator TEXT
                what the saved groups are, one line of at most %1
                characters each
  --note TEXT   a note on the saved groups, at most %2 characters; line
                breaks allowed
</source>
        <translation>  --part TEXT, --lot TEXT, --location TEXT, --operator TEXT
                所保存测量组的零件、批号、位置和操作员，各为一行，
                最多 %1 个字符
  --note TEXT   所保存测量组的备注，最多 %2 个字符；可以换行
</translation>
    </message>
    <message>
        <source>  --since DATE     only groups of DATE (yyyy-MM-dd) and later
  --until DATE     only groups of DATE (yyyy-MM-dd) and earlier
  --probe PROBE    only groups of this impact device, by name or number
  --material MATERIAL
                   only groups of this material, by name or number; a number
                   or a name in both lists takes the hardness and the strength
                   material (narrowed by --scale)
  --scale SCALE    only groups in this scale: HL, HV, HB, HRC, HS, HRB, HRA or
                   σb (sb), or 0..7
  --text TEXT      only groups whose part, lot, location, operator or note
                   contains TEXT, without regard to case; nothing in TEXT is a
                   wildcard
</source>
        <translation>  --since DATE     只取日期为 DATE（yyyy-MM-dd）及以后的测量组
  --until DATE     只取日期为 DATE（yyyy-MM-dd）及以前的测量组
  --probe PROBE    只取该冲击装置的测量组，名称或编号
  --material MATERIAL
                   只取该材料的测量组，名称或编号；两个列表中都有的编号或
                   名称同时取硬度材料和强度材料（可用 --scale 缩小范围）
  --scale SCALE    只取该硬度制的测量组：HL、HV、HB、HRC、HS、HRB、HRA 或
                   σb（sb），或 0..7
  --text TEXT      只取零件、批号、位置、操作员或备注中含有 TEXT 的测量组，
                   不区分大小写；TEXT 中没有通配符
</translation>
    </message>
    <message>
        <source>--out FILE is needed: where the PDF goes</source>
        <translation>需要 --out FILE：PDF 的输出位置</translation>
    </message>
    <message>
        <source>--title is longer than %1 characters</source>
        <translation>--title 超过 %1 个字符</translation>
    </message>
    <message>
        <source>the report needs Qt&apos;s GUI library, which is not running</source>
        <translation>报告需要 Qt 的 GUI 库，但它未运行</translation>
    </message>
    <message>
        <source>group %1 holds %2 values; the first %3 are reported</source>
        <translation>测量组 %1 有 %2 个数值；只报告前 %3 个</translation>
    </message>
    <message>
        <source>no groups are stored in %1: nothing is printed</source>
        <translation>%1 中没有保存测量组：不输出任何内容</translation>
    </message>
    <message>
        <source>no stored group meets the filters: nothing is printed</source>
        <translation>没有符合筛选条件的已保存测量组：不输出任何内容</translation>
    </message>
    <message>
        <source>--limits needs groups of one scale; the groups selected are in %1 (narrow them with --scale)</source>
        <translation>--limits 要求测量组属于同一硬度制；选中的测量组属于 %1（请用 --scale 缩小范围）</translation>
    </message>
    <message>
        <source>warning: %1</source>
        <translation>警告：%1</translation>
    </message>
    <message>
        <source>Lot Report</source>
        <translation>批次报告</translation>
    </message>
    <message>
        <source>the report could not be painted</source>
        <translation>无法绘制报告</translation>
    </message>
    <message>
        <source>%1 group(s) left out; the other %2 are reported</source>
        <translation>略去 %1 个测量组；其余 %2 个已报告</translation>
    </message>
    <message>
        <source>copy needs both --from and --to</source>
        <translation>copy 需要同时给出 --from 和 --to</translation>
    </message>
    <message>
        <source>--from and --to name the same database</source>
        <translation>--from 和 --to 指向同一个数据库</translation>
    </message>
    <message>
        <source>%1 had no measurement tables; they have been created</source>
        <translation>%1 中没有测量数据表；已创建</translation>
    </message>
    <message>
        <source>cannot copy into %1: %2</source>
        <translation>无法复制到 %1：%2</translation>
    </message>
    <message>
        <source>group %1 holds %2 values; the first %3 are copied</source>
        <translation>测量组 %1 有 %2 个数值；只复制前 %3 个</translation>
    </message>
    <message>
        <source>copying group %1 into %2 failed: %3</source>
        <translation>将测量组 %1 复制到 %2 失败：%3</translation>
    </message>
    <message>
        <source>group %1 is not copied: %2</source>
        <translation>测量组 %1 未复制：%2</translation>
    </message>
    <message>
        <source>%1 groups copied from %2 into %3, %4 stored already and skipped, %5 left out</source>
        <translation>从 %2 复制了 %1 个测量组到 %3，%4 个已保存过，已跳过，%5 个被略去</translation>
    </message>
    <message>
        <source>%1 groups copied from %2 into %3, %4 stored already and skipped</source>
        <translation>从 %2 复制了 %1 个测量组到 %3，%4 个已保存过，已跳过</translation>
    </message>
    <message>
        <source>  %1 the database: a file (default: %2 in the current
                directory) or a server&apos;s postgresql:// URL
</source>
        <translation>  %1 数据库：文件（默认：当前目录下的 %2）
                或服务器的 postgresql:// URL
</translation>
    </message>
    <message>
        <source>A database location is a file path or a PostgreSQL server&apos;s URL:
  postgresql://USER@HOST[:PORT]/DBNAME[?sslmode=MODE]
  postgresql://USER@/DBNAME?host=/FOLDER     (the server&apos;s Unix socket)
The password never goes into the URL: it is taken from the environment
variable PGPASSWORD or from the file ~/.pgpass. No command asks for it.
</source>
        <translation>数据库位置是文件路径或 PostgreSQL 服务器的 URL：
  postgresql://USER@HOST[:PORT]/DBNAME[?sslmode=MODE]
  postgresql://USER@/DBNAME?host=/FOLDER     （服务器的 Unix 套接字）
密码绝不写入 URL：它取自环境变量 PGPASSWORD 或文件 ~/.pgpass。
任何命令都不会询问密码。
</translation>
    </message>
    <message>
        <source>Usage: %1 download --port PORT [--out FILE] [--log-link FILE]
       [--save [--db LOCATION] [IDENTIFICATION]]

Connects to the instrument, downloads the file of measurement groups stored
in it, disconnects and writes the groups as CSV (RFC 4180, UTF-8), one row per
reading. When standard error is a terminal it shows the records done and the
estimated time left; a full file takes minutes at 9600 baud.

Options:
  --port PORT   the serial port: a name from &apos;%1 ports&apos; or a device path
  --out FILE    write the CSV into FILE instead of standard output: a file
                is replaced once it is complete, a device, a FIFO or a
                terminal written directly, a folder refused
  --log-link FILE
                write every frame sent and received, with its time and task,
                and the port&apos;s errors into FILE, for a support request
  --save        once the file is downloaded in full, save its groups into
                the measurement database, then write the CSV; a group
                stored already from the same record of the instrument&apos;s
                file (the same probe, direction, material, scale, date and
                readings) is skipped and written with its stored
                identification; the count of groups saved and skipped is
                told
  --db LOCATION the database --save saves into: a file (default: %2 in
                the current directory; created when missing) or a server&apos;s
                postgresql:// URL (see &apos;%1 copy --help&apos;)
%3  -h, --help    show this help

When the download fails, the groups received so far are written, the reason
goes to standard error and the exit status is 1; nothing is saved. Ctrl-C,
SIGTERM, SIGHUP, SIGQUIT, SIGUSR1 and SIGUSR2 end the download the same way.
When nothing was received (no instrument, no file header), a FILE that was
there is left as it was. A save that fails stops the saving (the CSV is
complete), tells how many groups were saved and exits with status 1.
</source>
        <translation>用法：%1 download --port PORT [--out FILE] [--log-link FILE]
      [--save [--db LOCATION] [标识]]

连接仪器，下载其中保存的测量组文件，断开连接，并将测量组输出为 CSV
（RFC 4180，UTF-8），每个读数一行。标准错误输出为终端时，显示已完成的
记录数和预计剩余时间；在 9600 波特下，完整的文件需要数分钟。

选项：
  --port PORT   串口：&apos;%1 ports&apos; 列出的名称或设备路径
  --out FILE    将 CSV 写入 FILE 而不是标准输出：文件在写完后替换，
                设备、FIFO 或终端直接写入，文件夹被拒绝
  --log-link FILE
                将收发的每一帧及其时间和任务、以及串口的错误写入 FILE，
                用于技术支持
  --save        文件完整下载后，先将其中的测量组保存到测量数据库，再输出
                CSV；已从仪器文件的同一记录保存过的测量组（冲击装置、冲击
                方向、材料、硬度制、日期和读数均相同）被跳过，并以其已保存
                的标识输出；给出保存和跳过的测量组数
  --db LOCATION --save 保存到的数据库：文件（默认：当前目录下的 %2；
                不存在时创建）或服务器的 postgresql:// URL
                （见 &apos;%1 copy --help&apos;）
%3  -h, --help    显示本帮助

下载失败时，输出已收到的测量组，原因写入标准错误输出，退出状态为 1；
不保存任何内容。Ctrl-C、SIGTERM、SIGHUP、SIGQUIT、SIGUSR1 和 SIGUSR2
同样结束下载。
什么也没收到时（没有仪器、没有文件头），原有的 FILE 保持不变。保存失败时
停止保存（CSV 是完整的），给出已保存的测量组数，并以状态 1 退出。
</translation>
    </message>
    <message>
        <source>Usage: %1 live --port PORT [--out FILE] [--count N] [--log-link FILE]

Connects to the instrument, reads its test conditions, switches live
transmission on and writes every group the operator completes on the
instrument as CSV (RFC 4180, UTF-8) the moment it arrives, stamped with those
test conditions and today&apos;s date. Stops after N groups, or on Ctrl-C,
SIGTERM, SIGHUP, SIGQUIT, SIGUSR1 or SIGUSR2, and always switches live
transmission off and disconnects before it exits. A second Ctrl-C
disconnects at once without waiting for the answers.
The exit status is 0 when live transmission was switched off and the
dialogue ended properly, 1 when anything failed.

Options:
  --port PORT   the serial port: a name from &apos;%1 ports&apos; or a device path
  --out FILE    write the CSV into FILE as it comes instead of standard
                output: a file that is there stays as it was until the
                first group takes its place; a device, a FIFO or a
                terminal is written directly, a folder refused
  --count N     stop after N groups
  --log-link FILE
                write every frame sent and received, with its time and task,
                and the port&apos;s errors into FILE, for a support request
  -h, --help    show this help
</source>
        <translation>用法：%1 live --port PORT [--out FILE] [--count N] [--log-link FILE]

连接仪器，读取其测试条件，打开实时传输，操作员在仪器上每完成一个测量组，
就立即将其输出为 CSV（RFC 4180，UTF-8），并标上这些测试条件和当天的日期。
收到 N 个测量组后，或收到 Ctrl-C、SIGTERM、SIGHUP、SIGQUIT、SIGUSR1 或
SIGUSR2 时停止，
退出前总是关闭实时传输并断开连接。再按一次 Ctrl-C 立即断开，不再等待应答。
实时传输已关闭且通讯正常结束时退出状态为 0，有任何失败时为 1。

选项：
  --port PORT   串口：&apos;%1 ports&apos; 列出的名称或设备路径
  --out FILE    将 CSV 随到随写入 FILE 而不是标准输出：已有的文件保持原样，
                直到第一个测量组到达时才被取代；设备、FIFO 或终端
                直接写入，文件夹被拒绝
  --count N     收到 N 个测量组后停止
  --log-link FILE
                将收发的每一帧及其时间和任务、以及串口的错误写入 FILE，
                用于技术支持
  -h, --help    显示本帮助
</translation>
    </message>
    <message>
        <source>cannot write the link log %1: %2</source>
        <translation>无法写入通讯日志 %1：%2</translation>
    </message>
    <message>
        <source>writing the link log %1 failed: %2</source>
        <translation>写入通讯日志 %1 失败：%2</translation>
    </message>
    <message>
        <source>Usage: %1 copy --from LOCATION --to LOCATION

Copies every group of one measurement database into another: a station&apos;s
QV.mdb into the lab&apos;s server, or back. Each copied group gets the next
number of the target and keeps its part, lot, location, operator, note,
record number and the time it was first saved at. A group stored in the
target already (the same probe, direction, material, scale, date and
readings, and the same record number where it has one) is skipped; the
counts of groups copied and skipped are told on standard error.

Each group is copied in a transaction of its own, which looks for it in the
target and stores it under the target&apos;s lock: a copy that is interrupted
leaves whole groups only and can be run again, and two copies at once never
store a group twice. The source is only read. A group that cannot be read,
or that the target refuses (a text it cannot hold, a time that is no time),
is named and left out, the rest is copied, and the exit status is 1; any
other failed save stops the copy with status 1, as does a server that does
not answer in time (Database/ServerDeadline in settings.ini, in seconds).

Options:
  --from LOCATION  the database the groups come from
  --to LOCATION    the database they are copied into (a missing file, or a
                   server database without the tables, is set up)
  -h, --help       show this help

%2</source>
        <translation>用法：%1 copy --from LOCATION --to LOCATION

将一个测量数据库的所有测量组复制到另一个数据库：从工位的 QV.mdb 复制到实验室
的服务器，或反向复制。每个复制的测量组取得目标数据库的下一个编号，并保留其
零件、批号、位置、操作员、备注、记录号和首次保存的时间。目标数据库中已保存的
测量组（冲击装置、冲击方向、材料、硬度制、日期和读数均相同，有记录号的记录号
也相同）被跳过；复制和跳过的测量组数写入标准错误输出。

每个测量组在各自的事务中复制：先在目标数据库中查找，再在目标数据库的锁下保存；
中断的复制只留下完整的测量组，可以重新运行，两个同时进行的复制也绝不会把一个
测量组保存两次。源数据库只被读取。无法读取的测量组，或目标数据库拒绝的测量组
（无法保存的文本、不是时间的时间），被注明并略去，其余照常复制，退出状态为 1；
其他保存失败时停止复制，退出状态为 1；服务器未在规定时间内应答时也是如此
（settings.ini 中的 Database/ServerDeadline，单位为秒）。

选项：
  --from LOCATION  测量组所在的数据库
  --to LOCATION    复制到的数据库（不存在的文件，或没有表的服务器数据库，
                   会被建立）
  -h, --help       显示本帮助

%2</translation>
    </message>
    <message>
        <source>Usage: %1 report [--db LOCATION] [FILTERS] [--limits LOWER,UPPER[,SCALE]]
                  [--title TEXT] --out FILE

Writes the lot report of the groups stored in the measurement database, or
of those the filters take, as an A4 PDF file: the lab&apos;s header (kept by the
window in %2), what every group shares, per scale the lot&apos;s statistics, the
verdict against the limits, the conversion used, a histogram and a run chart,
then every group with its readings; &quot;Page x of y&quot; on every page, a group
never split across two pages. No display is needed. The database is only
read. A group that cannot be read is named on standard error and left out;
the others are reported and the exit status is 1. No group selected: nothing
is written and the exit status is 1. A logo file that is missing or not an
image gives the report without a logo and one warning.

Options:
%3  --limits LOWER,UPPER[,SCALE]
                hold the readings of SCALE against these limits, in its
                units; the groups of other scales are not judged. Without
                SCALE the limits are in the scale the groups are in, and
                refused (exit status 2) when the groups selected are in
                more than one scale
  --title TEXT  the report&apos;s title (default: the lab header&apos;s, else &quot;Lot
                Report&quot;)
  --out FILE    write the PDF into FILE, replaced once it is complete; &quot;-&quot;
                is standard output
  -h, --help    show this help

Filters (a group is reported when it meets every filter given; dates both
inclusive; an unknown probe, material or scale or a date that is no ISO
date exits with status 2):
%4
%5</source>
        <translation>用法：%1 report [--db LOCATION] [筛选条件] [--limits LOWER,UPPER[,SCALE]]
                 [--title TEXT] --out FILE

将测量数据库中保存的测量组（或符合筛选条件的测量组）的批次报告输出为 A4 PDF
文件：实验室抬头（由窗口保存在 %2 中）、各测量组的共同条件、按硬度制分列的
批次统计、对照限值的判定、所用的换算、直方图和趋势图，然后是每个测量组及其
读数；每页都有“第 x 页，共 y 页”，一个测量组不会跨两页。不需要显示器。数据库
只被读取。无法读取的测量组在标准错误输出中注明并被略去；其余测量组照常输出，
退出状态为 1。没有选中任何测量组：不输出任何内容，退出状态为 1。徽标文件
不存在或不是图像时，报告不带徽标，并给出一条警告。

选项：
%3  --limits LOWER,UPPER[,SCALE]
                用这两个限值衡量 SCALE 硬度制的读数，单位为该硬度制的单位；
                其他硬度制的测量组不作判定。不给出 SCALE 时，限值属于测量组
                所用的硬度制；选中的测量组属于多个硬度制时拒绝执行（退出状态 2）
  --title TEXT  报告的标题（默认：实验室抬头中的标题，否则为“批次报告”）
  --out FILE    将 PDF 写入 FILE，写完后替换；“-”表示标准输出
  -h, --help    显示本帮助

筛选条件（测量组满足所有给出的条件才输出；两端日期都包含在内；未知的冲击
装置、材料或硬度制，或不是 ISO 日期的日期，以状态 2 退出）：
%4
%5</translation>
    </message>
    <message>
        <source>--limits takes LOWER,UPPER[,SCALE]: two numbers, the lower not above the upper, and a scale&apos;s name, not &apos;%1&apos;</source>
        <translation>--limits 的取值为 LOWER,UPPER[,SCALE]：两个数，下限不大于上限，以及一个硬度制的名称，而不是 &apos;%1&apos;</translation>
    </message>
    <message>
        <source>Usage: %1 export [--db LOCATION] [--format csv|xlsx] [--out FILE] [FILTERS]

Writes every group stored in the measurement database, or those the filters
take, as CSV (RFC 4180, UTF-8), one row per reading, numbered by the group&apos;s
number in the database (GID), in the order of those numbers, as they are
read, each with the part, lot, location, operator and note stored with it.
The database is only read: it is never created, changed or rolled back. A
group that cannot be read (a number that is not whole or that two groups
share, a date or a value that is not one) is named on standard error and
left out; the others are written and the exit status is 1.

Options:
%2  --format FORMAT
                csv (the default) or xlsx: an Excel workbook with the same
                rows on its sheet &quot;Readings&quot; (numbers as numbers, dates as
                dates), a row per group on &quot;Groups&quot; and the lot&apos;s figures
                and charts per scale on &quot;Statistics&quot;; it needs --out FILE
  --out FILE    write the CSV into FILE instead of standard output: a file
                is replaced once it is complete, a device, a FIFO or a
                terminal written directly; never the database itself. A
                workbook goes only into a file, replaced once it is complete
  -h, --help    show this help

Filters (a group is written when it meets every filter given; dates both
inclusive; an unknown probe, material or scale or a date that is no ISO
date exits with status 2):
%3
%4</source>
        <translation>用法：%1 export [--db LOCATION] [--format csv|xlsx] [--out FILE] [筛选条件]

将测量数据库中保存的全部测量组（或符合筛选条件的测量组）输出为 CSV
（RFC 4180，UTF-8），每个读数一行，以测量组在数据库中的编号（GID）编号，
按编号顺序原样输出，并附上与其一同保存的零件、批号、位置、操作员和备注。
数据库只被读取：不会被创建、修改或回滚。无法读取的测量组（编号不是整数
或两个测量组共用同一编号、日期或数值无效）在标准错误输出中注明并被略去；
其余测量组照常输出，退出状态为 1。

选项：
%2  --format FORMAT
                csv（默认）或 xlsx：Excel 工作簿，其工作表“Readings”中是同样
                的行（数字为数字，日期为日期），“Groups”中每个测量组一行，
                “Statistics”中按硬度制分列的批次统计和图表；需要 --out FILE
  --out FILE    将 CSV 写入 FILE 而不是标准输出：文件在写完后替换，
                设备、FIFO 或终端直接写入；绝不写入数据库本身。工作簿只
                写入文件，写完后替换
  -h, --help    显示本帮助

筛选条件（测量组满足所有给出的条件才输出；两端日期都包含在内；
未知的冲击装置、材料或硬度制，或不是 ISO 日期的日期，以状态 2 退出）：
%3
%4</translation>
    </message>
    <message>
        <source>--format xlsx needs --out FILE: a workbook is written into a file, never to standard output</source>
        <translation>--format xlsx 需要 --out FILE：工作簿只写入文件，绝不写到标准输出</translation>
    </message>
    <message>
        <source>--out %1 is a character device, a FIFO or a terminal: a workbook is written only into a file</source>
        <translation>--out %1 是字符设备、FIFO 或终端：工作簿只写入文件</translation>
    </message>
    <message>
        <source>Groups of %1</source>
        <translation>%1 中的测量组</translation>
    </message>
    <message>
        <source>--format takes csv or xlsx, not &quot;%1&quot;</source>
        <translation>--format 取 csv 或 xlsx，而不是“%1”</translation>
    </message>
    <message>
        <source>Usage: %1 curves
       %1 curves --check FILE
       %1 curves fit --probe P --material M --scale S (--pairs FILE |
                 --sample GID:VALUE ...) [--db LOCATION] [--degree N]
                 [--install] [--note TEXT]

Lists every conversion curve of the instrument&apos;s tables, by probe, material
and scale, and every tensile-strength material, with its status on this PC
(given, fitted from public data, operator curve, corrected, no data), the HL
range it converts in and where its numbers come from. The curve file
(--curves FILE, else %2) is installed first;
its faulty rows go to standard error.

A curve file over 1 MiB is refused whole, a line over 4096 characters is a
faulty row; lines may end in LF, CR or CR LF. The first 20 faults are named,
then how many more there are.

Options:
  --check FILE  check the curve file FILE without installing it: every faulty
                row is named on standard error, and the exit status is 1 when
                there is one or the file cannot be read
  -h, --help    show this help

&apos;%1 curves fit --help&apos; tells how to make a curve of your own from a
comparison of samples.
</source>
        <translation>用法：%1 curves
      %1 curves --check FILE
      %1 curves fit --probe P --material M --scale S (--pairs FILE |
                --sample GID:VALUE ...) [--db LOCATION] [--degree N]
                [--install] [--note TEXT]

按冲击装置、材料和硬度制列出仪器表中的每条换算曲线，以及每种抗拉强度材料，
并给出其在本机的状态（给定、由公开数据拟合、操作员曲线、已修正、无数据）、
换算的 HL 范围及数据来源。先安装曲线文件（--curves FILE，否则为 %2）；
其中有误的行写入标准错误输出。

超过 1 MiB 的曲线文件整个被拒绝，超过 4096 个字符的行为有误的行；
行尾可为 LF、CR 或 CR LF。列出前 20 个错误，然后给出其余错误的数量。

选项：
  --check FILE  检查曲线文件 FILE 而不安装：每个有误的行都写入标准错误输出，
                有误行或文件无法读取时退出状态为 1
  -h, --help    显示本帮助

&apos;%1 curves fit --help&apos; 说明如何由样品对比制作自己的曲线。
</translation>
    </message>
    <message>
        <source>Usage: %1 curves fit --probe P --material M --scale S
           (--pairs FILE | --sample GID:VALUE ...) [--db LOCATION]
           [--degree N] [--install] [--note TEXT]

Makes a conversion curve of your own by the comparative test: samples of one
material measured on a stationary hardness tester (the reference value) and
with the instrument (the mean HL of a group of impacts around each
indentation), at least three of them spanning the range. The reference is
fitted as a polynomial of the mean HL of degree 1 to 4 (least squares); the
fit of every degree is printed with its largest residual, residual standard
error and R², then the chosen fit with its coefficients, the HL range it
converts in and the residual of each sample. A fit of degree d needs d + 2
samples, degree 4 needs 8. The degree suggested is the lowest whose residual
standard error is at most 10 % above the best one&apos;s, or at most 0.05 of the
scale&apos;s unit, whichever is larger.

Options:
  --probe P           the probe, by name or code (D and DC share curves)
  --material M        the material, by name or code (a strength material
                      with --scale σb)
  --scale S           the scale of the reference values, one the tables list
                      for the probe and material
  --pairs FILE        the samples as CSV rows of &apos;hl,reference&apos; (a header line
                      allowed)
  --sample GID:VALUE  a group stored in the database and its sample&apos;s
                      reference value; may be given many times
  --db LOCATION       the database the groups of --sample are stored in: a
                      file (default: QV.mdb in the current directory) or a
                      server&apos;s postgresql:// URL
  --degree N          fit degree N (1 to 4) instead of the one suggested
  --install           write the curve into the curve file (--curves FILE, else
                      %2), replacing the row that gives the same curve, and
                      its record beside it as a PDF
  --note TEXT         who made the comparison, or what the lab adds: it goes
                      into the curve&apos;s provenance
  -h, --help          show this help

Fewer than three samples, a degree the samples cannot take, a curve that does
not rise over the samples or gives values not above 0, samples that contradict
each other: the reason is told and the exit status is 1, nothing written.
</source>
        <translation>用法：%1 curves fit --probe P --material M --scale S
          (--pairs FILE | --sample GID:VALUE ...) [--db LOCATION]
          [--degree N] [--install] [--note TEXT]

用对比试验制作自己的换算曲线：同一材料的若干样品，在台式硬度计上测得参考值，
并用本仪器在每个压痕周围冲击一组，取其 HL 平均值；至少三个样品，覆盖所需范围。
参考值按 HL 平均值的 1 至 4 次多项式拟合（最小二乘法）；输出每个次数的拟合及其
最大残差、残差标准误和 R²，然后输出所选拟合的系数、换算的 HL 范围和每个样品的
残差。d 次拟合需要 d + 2 个样品，4 次需要 8 个。建议的次数是残差标准误不超过
最佳值的 110 % 或不超过该硬度制单位的 0.05（取较大者）的最低次数。

选项：
  --probe P           冲击装置，名称或编号（D 与 DC 共用曲线）
  --material M        材料，名称或编号（--scale σb 时为强度材料）
  --scale S           参考值的硬度制，须为仪器表中该冲击装置和材料有曲线的
                      硬度制
  --pairs FILE        以 CSV 行 &apos;hl,reference&apos; 给出的样品（可有一行表头）
  --sample GID:VALUE  数据库中保存的一个测量组及其样品的参考值；可多次给出
  --db LOCATION       --sample 的测量组所在的数据库：文件（默认：当前目录中的
                      QV.mdb）或服务器的 postgresql:// URL
  --degree N          按 N 次（1 至 4）拟合，而不用建议的次数
  --install           将曲线写入曲线文件（--curves FILE，否则为 %2），取代给出
                      同一曲线的行，并在其旁写入 PDF 格式的记录
  --note TEXT         对比由谁完成，或实验室补充的说明：写入曲线的来源说明
  -h, --help          显示本帮助

样品少于三个、样品不能拟合的次数、在样品范围内不上升或数值不大于 0 的曲线、
彼此矛盾的样品：均说明原因，退出状态为 1，不写入任何内容。
</translation>
    </message>
    <message>
        <source>%1 line %2: &quot;%3&quot; is not a pair of an HL reading and a reference value</source>
        <translation>%1 第 %2 行：&quot;%3&quot; 不是一对 HL 读数和参考值</translation>
    </message>
    <message>
        <source>group %1: %2</source>
        <translation>测量组 %1：%2</translation>
    </message>
    <message>
        <source>Degree</source>
        <translation>次数</translation>
    </message>
    <message>
        <source>Largest residual</source>
        <translation>最大残差</translation>
    </message>
    <message>
        <source>Residual s.e.</source>
        <translation>残差标准误</translation>
    </message>
    <message>
        <source>R²</source>
        <translation>R²</translation>
    </message>
    <message>
        <source>Judged</source>
        <translation>判定</translation>
    </message>
    <message>
        <source>suggested</source>
        <translation>建议</translation>
    </message>
    <message>
        <source>can be installed</source>
        <translation>可以安装</translation>
    </message>
    <message>
        <source>Chosen: degree %1%2
</source>
        <translation>所选：%1 次%2
</translation>
    </message>
    <message>
        <source> (suggested)</source>
        <translation>（建议）</translation>
    </message>
    <message>
        <source>Coefficients: %1
</source>
        <translation>系数：%1
</translation>
    </message>
    <message>
        <source>Range: %1-%2 HL
</source>
        <translation>范围：%1-%2 HL
</translation>
    </message>
    <message>
        <source>Sample</source>
        <translation>样品</translation>
    </message>
    <message>
        <source>Group</source>
        <translation>组号</translation>
    </message>
    <message>
        <source>Mean HL</source>
        <translation>HL 平均值</translation>
    </message>
    <message>
        <source>Reference</source>
        <translation>参考值</translation>
    </message>
    <message>
        <source>Curve</source>
        <translation>曲线</translation>
    </message>
    <message>
        <source>Residual</source>
        <translation>残差</translation>
    </message>
    <message>
        <source>--%1 is missing</source>
        <translation>缺少 --%1</translation>
    </message>
    <message>
        <source>give the samples either with --pairs or with --sample</source>
        <translation>样品须用 --pairs 或 --sample 之一给出</translation>
    </message>
    <message>
        <source>--degree takes 1, 2, 3 or 4, not &apos;%1&apos;</source>
        <translation>--degree 的取值为 1、2、3 或 4，而不是 &apos;%1&apos;</translation>
    </message>
    <message>
        <source>--sample takes a group&apos;s number and its reference value, as 12:183.5, not &apos;%1&apos;</source>
        <translation>--sample 需要测量组编号及其参考值，例如 12:183.5，而不是 &apos;%1&apos;</translation>
    </message>
    <message>
        <source>group %1 is given twice by --sample</source>
        <translation>测量组 %1 被 --sample 给出了两次</translation>
    </message>
    <message>
        <source>Comparison for %1; %2 samples from %3 to %4 HL

</source>
        <translation>%1 的对比；%2 个样品，%3 至 %4 HL

</translation>
    </message>
    <message>
        <source>no degree can be installed: see why in the table</source>
        <translation>没有可以安装的次数：原因见表</translation>
    </message>
    <message>
        <source>the curve is not installed: %1</source>
        <translation>曲线未安装：%1</translation>
    </message>
    <message>
        <source>
Installed into %1 line %2, in place of the row that gave the curve before
</source>
        <translation>
已安装到 %1 第 %2 行，取代原先给出该曲线的行
</translation>
    </message>
    <message>
        <source>
Installed into %1 line %2
</source>
        <translation>
已安装到 %1 第 %2 行
</translation>
    </message>
    <message>
        <source>the record %1 could not be written: %2</source>
        <translation>无法写入记录 %1：%2</translation>
    </message>
    <message>
        <source>Record: %1
</source>
        <translation>记录：%1
</translation>
    </message>
    <message>
        <source>Usage: %1 audit verify|log|head [OPTIONS]

The audit trail of a measurement database: one entry for every change of its
records, each chained to the one before by its hash.

  verify  walks the trail and every stored group and lists every break: an
          entry changed, removed or added, a group changed, added or
          removed around the program. Exit status 0 when the trail is
          intact, 1 when anything is broken (every break is listed).
  log     prints the entries as a table (or CSV with --format csv)
  head    prints the last entry: its number, hash and time

Nothing is written: the database is only read.

Options:
%2
  --gid N         log: only the entries of group N
  --since DATE    log: only the entries of DATE (yyyy-MM-dd, UTC) and later
  --format FORM   log: table (the default) or csv
  -h, --help      show this help

%3</source>
        <translation>用法：%1 audit verify|log|head [选项]

测量数据库的审计追踪：记录的每次更改都有一个条目，每个条目通过哈希
与前一个条目相连。

  verify  检查整个审计追踪和每个保存的测量组，列出每一处断裂：绕过本
          程序更改、删除或添加的条目，更改、添加或删除的测量组。追踪
          完整时退出状态为 0，有任何断裂时为 1（列出每一处断裂）。
  log     以表格列出条目（用 --format csv 则为 CSV）
  head    显示最后一个条目：编号、哈希和时间

不写入任何内容：数据库只被读取。

选项：
%2
  --gid N         log：只列出测量组 N 的条目
  --since DATE    log：只列出 DATE（yyyy-MM-dd，UTC）及以后的条目
  --format FORM   log：table（默认）或 csv
  -h, --help      显示本帮助

%3</translation>
    </message>
    <message>
        <source>cannot read the audit trail of %1: %2</source>
        <translation>无法读取 %1 的审计追踪：%2</translation>
    </message>
    <message>
        <source>break: %1: %2: %3
</source>
        <translation>断裂：%1：%2：%3
</translation>
    </message>
    <message>
        <source>trail broken: %1 breaks in %2 entries
</source>
        <translation>审计追踪已断裂：%2 个条目中有 %1 处断裂
</translation>
    </message>
    <message>
        <source>no audit trail yet: the database holds no group
</source>
        <translation>尚无审计追踪：数据库中没有测量组
</translation>
    </message>
    <message>
        <source>trail intact: %1 entries, head %2
</source>
        <translation>审计追踪完整：%1 个条目，末端 %2
</translation>
    </message>
    <message>
        <source>no audit trail yet
</source>
        <translation>尚无审计追踪
</translation>
    </message>
    <message>
        <source>entry %1, hash %2, time %3
</source>
        <translation>条目 %1，哈希 %2，时间 %3
</translation>
    </message>
    <message>
        <source>audit needs one of verify, log or head</source>
        <translation>audit 需要 verify、log 或 head 之一</translation>
    </message>
    <message>
        <source>--gid needs a group number, not &apos;%1&apos;</source>
        <translation>--gid 需要测量组编号，而不是“%1”</translation>
    </message>
    <message>
        <source>--since needs a date as yyyy-MM-dd, not &apos;%1&apos;</source>
        <translation>--since 需要 yyyy-MM-dd 格式的日期，而不是“%1”</translation>
    </message>
    <message>
        <source>--format takes table or csv, not &apos;%1&apos;</source>
        <translation>--format 取 table 或 csv，而不是“%1”</translation>
    </message>
    <message>
        <source>--gid, --since and --format belong to audit log</source>
        <translation>--gid、--since 和 --format 只用于 audit log</translation>
    </message>
    <message>
        <source>%1 keeps no audit trail</source>
        <translation>%1 没有审计追踪</translation>
    </message>
    <message>
        <source>starting the audit trail: a baseline entry for each of the %1 groups stored before it</source>
        <translation>开始审计追踪：为此前保存的 %1 个测量组各写一个基线条目</translation>
    </message>
    <message>
        <source>the audit trail&apos;s baseline is written</source>
        <translation>审计追踪的基线已写入</translation>
    </message>
    <message>
        <source>Usage: %1 COMMAND [OPTIONS]

The command-line companion of Quorval, for the K4417 rebound hardness tester.

Commands:
  ports     list the serial ports of this system
  convert   convert HL readings with the program&apos;s conversion curves
  download  download the instrument&apos;s measurement file as CSV
  live      capture groups as CSV while testing
  export    write the groups stored in the database as CSV or an Excel
            workbook
  report    write the lot report of the groups stored in the database as PDF
  copy      copy the groups of one database into another (a file or a
            PostgreSQL server)
  curves    list the conversion curves and where they come from, check a
            curve file, or fit a curve of your own to a comparison
  audit     check the audit trail of a database, or print it

Options:
  --curves FILE  convert with the curve file FILE instead of the per-user
                 one (%2); may stand anywhere on the line
  --lang CODE    speak the language CODE: en (English) or zh_CN
                 (Simplified Chinese) instead of the system&apos;s
  --names CODE   name the probe, direction, material and scale in the CSV
                 in en (the default) or zh_CN; the header stays English
  -h, --help     show this help
  --version      show the program&apos;s version

Run &apos;%1 COMMAND --help&apos; for the options of a command.
Exit status: 0 success, 1 failure, 2 wrong usage.
</source>
        <translation>用法：%1 命令 [选项]

Quorval 的命令行程序，用于 K4417 里氏硬度计。

命令：
  ports     列出本系统的串口
  convert   用本程序的换算曲线换算 HL 读数
  download  下载仪器中的测量文件，输出为 CSV
  live      测试时实时接收测量组，输出为 CSV
  export    将数据库中保存的测量组输出为 CSV 或 Excel 工作簿
  report    将数据库中保存的测量组的批次报告输出为 PDF
  copy      将一个数据库的测量组复制到另一个数据库（文件或
            PostgreSQL 服务器）
  curves    列出换算曲线及其来源，检查曲线文件，或由对比拟合
            自己的曲线
  audit     检查数据库的审计追踪，或将其列出

选项：
  --curves FILE  用曲线文件 FILE 换算，而不用本用户的曲线文件
                 （%2）；可放在命令行的任意位置
  --lang CODE    使用语言 CODE：en（英语）或 zh_CN（简体中文），
                 而不用系统的语言
  --names CODE   CSV 中冲击装置、冲击方向、材料和硬度制的名称用
                 en（默认）或 zh_CN；表头始终为英文
  -h, --help     显示本帮助
  --version      显示程序版本

运行 &apos;%1 命令 --help&apos; 查看各命令的选项。
退出状态：0 成功，1 失败，2 用法错误。
</translation>
    </message>
</context>
<context>
    <name>Comparison</name>
    <message>
        <source>degree %1 needs at least %2 samples, there are %3</source>
        <translation>%1 次拟合至少需要 %2 个样品，现有 %3 个</translation>
    </message>
    <message>
        <source>no curve of degree %1 can be fitted: the samples have too few different HL readings</source>
        <translation>无法拟合 %1 次曲线：样品中不同的 HL 读数太少</translation>
    </message>
    <message>
        <source>%1-%2 HL</source>
        <translation>%1-%2 HL</translation>
    </message>
    <message>
        <source>the curve does not rise over the samples&apos; range %1: its slope is 0 or below at %2 HL</source>
        <translation>曲线在样品范围 %1 内不上升：在 %2 HL 处斜率不大于 0</translation>
    </message>
    <message>
        <source>the curve gives %1 %2 at %3 HL: its values must be above 0 over the samples&apos; range %4</source>
        <translation>曲线在 %3 HL 处给出 %1 %2：在样品范围 %4 内其数值须大于 0</translation>
    </message>
    <message>
        <source>samples %1 and %2 lie %3 HL apart but their reference values differ by %4 %5, more than three times the residual s.e. of %6 %5</source>
        <translation>样品 %1 和 %2 相距 %3 HL，但其参考值相差 %4 %5，超过残差标准误 %6 %5 的三倍</translation>
    </message>
    <message>
        <source>sample %1: its reference value %2 is not above 0</source>
        <translation>样品 %1：其参考值 %2 不大于 0</translation>
    </message>
    <message>
        <source>sample %1 has no reference value yet</source>
        <translation>样品 %1 尚无参考值</translation>
    </message>
    <message>
        <source>a comparison needs at least %1 samples with their reference values, there are %2</source>
        <translation>对比至少需要 %1 个带参考值的样品，现有 %2 个</translation>
    </message>
    <message>
        <source>the samples from %1 to %2 HL reach outside %3&apos;s range %4-%5 HL</source>
        <translation>%1 至 %2 HL 的样品超出%3的范围 %4-%5 HL</translation>
    </message>
    <message>
        <source>the samples from %1 to %2 HL span no whole HL: the curve would convert nothing</source>
        <translation>%1 至 %2 HL 的样品不跨越一个整数 HL：曲线将无法换算任何读数</translation>
    </message>
    <message>
        <source>%1</source>
        <translation>%1</translation>
    </message>
    <message>
        <source>probe %1, %2</source>
        <translation>冲击装置 %1、%2</translation>
    </message>
    <message>
        <source>the group holds no readings</source>
        <translation>该测量组没有读数</translation>
    </message>
    <message>
        <source>the tables list no curve for %1: a comparison cannot make one</source>
        <translation>仪器表中没有%1的曲线：对比无法制作</translation>
    </message>
    <message>
        <source>the group is of %1, the comparison&apos;s samples are of %2</source>
        <translation>该测量组属于%1，而对比的样品属于%2</translation>
    </message>
</context>
<context>
    <name>ComparisonRecord</name>
    <message>
        <source>%1 %2</source>
        <comment>a value and its unit</comment>
        <translation>%1 %2</translation>
    </message>
    <message>
        <source>group %1</source>
        <translation>测量组 %1</translation>
    </message>
    <message>
        <source>buffer group %1</source>
        <translation>缓冲区测量组 %1</translation>
    </message>
    <message>
        <source>c%1 = %2</source>
        <comment>a coefficient of the curve&apos;s polynomial</comment>
        <translation>c%1 = %2</translation>
    </message>
    <message>
        <source>%1: %2, %3</source>
        <translation>%1：%2，%3</translation>
    </message>
    <message>
        <source>Reference values in %1 against the mean HL, and the curve of degree %2</source>
        <translation>参考值（%1）与 HL 平均值的关系，以及 %2 次曲线</translation>
    </message>
    <message>
        <source>Reference values in %1 against the mean HL</source>
        <translation>参考值（%1）与 HL 平均值的关系</translation>
    </message>
    <message>
        <source>No sample has its reference value yet.</source>
        <translation>尚无样品有参考值。</translation>
    </message>
    <message>
        <source>Residuals (reference - curve) in %1</source>
        <translation>残差（参考值 - 曲线），%1</translation>
    </message>
    <message>
        <source>Conversion curve from a comparison</source>
        <translation>由对比得到的换算曲线</translation>
    </message>
    <message>
        <source>Installed into %1, line %2, on %3</source>
        <translation>于 %3 安装到 %1 第 %2 行</translation>
    </message>
    <message>
        <source>Provenance: %1</source>
        <translation>来源：%1</translation>
    </message>
    <message>
        <source>Degree %1, converting from %2 to %3 HL: %4</source>
        <translation>%1 次，换算范围 %2 至 %3 HL：%4</translation>
    </message>
    <message>
        <source>The fit of each degree</source>
        <translation>各次数的拟合</translation>
    </message>
    <message>
        <source>Degree</source>
        <translation>次数</translation>
    </message>
    <message>
        <source>Largest residual</source>
        <translation>最大残差</translation>
    </message>
    <message>
        <source>Residual s.e.</source>
        <translation>残差标准误</translation>
    </message>
    <message>
        <source>R²</source>
        <translation>R²</translation>
    </message>
    <message>
        <source>Coefficients, or why the fit cannot be installed</source>
        <translation>系数，或该拟合不能安装的原因</translation>
    </message>
    <message>
        <source>%1 (installed)</source>
        <translation>%1（已安装）</translation>
    </message>
    <message>
        <source>%1 (suggested)</source>
        <translation>%1（建议）</translation>
    </message>
    <message>
        <source>No.</source>
        <translation>序号</translation>
    </message>
    <message>
        <source>Group</source>
        <translation>测量组</translation>
    </message>
    <message>
        <source>Readings</source>
        <translation>读数个数</translation>
    </message>
    <message>
        <source>Mean HL</source>
        <translation>HL 平均值</translation>
    </message>
    <message>
        <source>s HL</source>
        <translation>HL 标准差</translation>
    </message>
    <message>
        <source>Reference, %1</source>
        <translation>参考值，%1</translation>
    </message>
    <message>
        <source>Residual</source>
        <translation>残差</translation>
    </message>
    <message>
        <source>Reference note</source>
        <translation>参考值说明</translation>
    </message>
    <message>
        <source>The samples</source>
        <translation>样品</translation>
    </message>
    <message>
        <source>Page %1 of %2</source>
        <translation>第 %1 页，共 %2 页</translation>
    </message>
</context>
<context>
    <name>CsvExportCommand</name>
    <message>
        <source>The groups could not be written to %1.<byte value="xd"/>
%2</source>
        <translation>无法将测量组写入 %1。<byte value="xd"/>
%2</translation>
    </message>
    <message>
        <source>Export CSV</source>
        <translation>导出 CSV</translation>
    </message>
    <message>
        <source>There are no groups in the buffer to export.</source>
        <translation>缓冲区中没有可导出的测量组。</translation>
    </message>
    <message>
        <source>Export groups as CSV</source>
        <translation>将测量组导出为 CSV</translation>
    </message>
    <message>
        <source>CSV files (*.csv)</source>
        <translation>CSV 文件 (*.csv)</translation>
    </message>
    <message>
        <source>Quorval groups.csv</source>
        <translation>Quorval 测量组.csv</translation>
    </message>
    <message>
        <source>ERROR</source>
        <translation>错误</translation>
    </message>
</context>
<context>
    <name>CurveFile</name>
    <message>
        <source>strength curve S%1 (%2)</source>
        <translation>强度曲线 S%1（%2）</translation>
    </message>
    <message>
        <source>curve %1</source>
        <translation>曲线 %1</translation>
    </message>
    <message>
        <source>unknown curve &quot;%1&quot;: strength curves are S0 to S9</source>
        <translation>未知曲线“%1”：强度曲线为 S0 至 S9</translation>
    </message>
    <message>
        <source>unknown curve &quot;%1&quot;: curves are numbered 1 to 52</source>
        <translation>未知曲线“%1”：曲线编号为 1 至 52</translation>
    </message>
    <message>
        <source>curve %1 is used by no probe and material: it cannot be installed</source>
        <translation>曲线 %1 不属于任何冲击装置和材料：无法安装</translation>
    </message>
    <message>
        <source>unknown strength material &quot;%1&quot;</source>
        <translation>未知强度材料“%1”</translation>
    </message>
    <message>
        <source>unknown probe &quot;%1&quot;</source>
        <translation>未知冲击装置“%1”</translation>
    </message>
    <message>
        <source>unknown scale &quot;%1&quot;</source>
        <translation>未知硬度制“%1”</translation>
    </message>
    <message>
        <source>HL is the readings&apos; own scale: it takes no curve</source>
        <translation>HL 是读数本身的硬度制：不需要曲线</translation>
    </message>
    <message>
        <source>unknown material &quot;%1&quot;</source>
        <translation>未知材料“%1”</translation>
    </message>
    <message>
        <source>the instrument has no %1 curve for probe %2, %3: a curve file cannot add one</source>
        <translation>仪器没有冲击装置 %2、%3 的 %1 曲线：曲线文件不能新增</translation>
    </message>
    <message>
        <source>the strength material is missing</source>
        <translation>缺少强度材料</translation>
    </message>
    <message>
        <source>a curve is named by probe, material and scale, by &quot;curve N&quot; or by &quot;strength, MATERIAL&quot;</source>
        <translation>曲线用冲击装置、材料和硬度制指定，或用“curve N”或“strength, 材料”指定</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a number</source>
        <translation>“%1”不是数字</translation>
    </message>
    <message>
        <source>coefficients need an HL range and five coefficients: lower, upper, c0, c1, c2, c3, c4 (%1 numbers given)</source>
        <translation>系数需要 HL 范围和五个系数：下限、上限、c0、c1、c2、c3、c4（给出了 %1 个数）</translation>
    </message>
    <message>
        <source>the HL range %1-%2 must be given in whole HL</source>
        <translation>HL 范围 %1-%2 必须为整数 HL</translation>
    </message>
    <message>
        <source>the HL range %1-%2 is empty</source>
        <translation>HL 范围 %1-%2 为空</translation>
    </message>
    <message>
        <source>the HL range %1-%2 HL lies outside %3&apos;s range %4-%5 HL</source>
        <translation>HL 范围 %1-%2 HL 超出 %3 的范围 %4-%5 HL</translation>
    </message>
    <message>
        <source>a coefficient lies beyond the range of single precision</source>
        <translation>有系数超出单精度范围</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a point: give the HL reading and its value separated by a blank, e.g. 450 182.5</source>
        <translation>“%1”不是一个点：请给出 HL 读数及其数值，以空格分隔，例如 450 182.5</translation>
    </message>
    <message>
        <source>the points from %1 to %2 HL reach outside %3&apos;s range %4-%5 HL</source>
        <translation>%1 至 %2 HL 的点超出 %3 的范围 %4-%5 HL</translation>
    </message>
    <message>
        <source>no curve can be fitted to these points</source>
        <translation>无法用这些点拟合曲线</translation>
    </message>
    <message>
        <source>%1 has no built-in coefficients to correct: give its coefficients or points</source>
        <translation>%1 没有可修正的内置系数：请给出其系数或点</translation>
    </message>
    <message>
        <source>the reading %1 HL lies outside the range %2-%3 HL %4 converts in</source>
        <translation>读数 %1 HL 超出 %4 的换算范围 %2-%3 HL</translation>
    </message>
    <message>
        <source>an offset needs the value to add, or an HL reading and the value it should give</source>
        <translation>偏移需要要加上的数值，或一个 HL 读数及其应得的数值</translation>
    </message>
    <message>
        <source>a two-point correction needs two HL readings, each with the value it should give: hl1, value1, hl2, value2</source>
        <translation>两点修正需要两个 HL 读数及各自应得的数值：hl1、value1、hl2、value2</translation>
    </message>
    <message>
        <source>the two points need different HL readings</source>
        <translation>两个点的 HL 读数必须不同</translation>
    </message>
    <message>
        <source>the curve gives %1 %2 at %3 HL: its values must be above 0 over its range %4-%5 HL</source>
        <translation>曲线在 %3 HL 处得到 %1 %2：在其范围 %4-%5 HL 内数值必须大于 0</translation>
    </message>
    <message>
        <source>the curve does not rise over its range %1-%2 HL: %3 %4 at %5 HL, %6 %4 at %7 HL</source>
        <translation>曲线在其范围 %1-%2 HL 内不是递增的：%5 HL 处为 %3 %4，%7 HL 处为 %6 %4</translation>
    </message>
    <message>
        <source>the kind of curve is missing: coefficients, points, offset or two-point</source>
        <translation>缺少曲线类型：coefficients、points、offset 或 two-point</translation>
    </message>
    <message>
        <source>unknown kind of curve &quot;%1&quot;: coefficients, points, offset or two-point</source>
        <translation>未知曲线类型“%1”：应为 coefficients、points、offset 或 two-point</translation>
    </message>
    <message>
        <source>... and %1 more</source>
        <translation>……另有 %1 条</translation>
    </message>
    <message>
        <source>%1 is larger than 1 MiB (%2 bytes): no row of it is used</source>
        <translation>%1 大于 1 MiB（%2 字节）：其中的行均不使用</translation>
    </message>
    <message>
        <source>%1 was installed by line %2 already</source>
        <translation>%1 已由第 %2 行安装</translation>
    </message>
    <message>
        <source>%1 line %2 is too long: a line holds at most %3 characters</source>
        <translation>%1 第 %2 行太长：每行最多 %3 个字符</translation>
    </message>
    <message>
        <source>%1 line %2: %3</source>
        <translation>%1 第 %2 行：%3</translation>
    </message>
    <message>
        <source>%1: no such file; the program&apos;s own curves are used</source>
        <translation>%1：文件不存在；使用本程序自带的曲线</translation>
    </message>
    <message>
        <source>%1: cannot be read (%2); the program&apos;s own curves are used</source>
        <translation>%1：无法读取（%2）；使用本程序自带的曲线</translation>
    </message>
    <message>
        <source>Conversion curves</source>
        <translation>换算曲线</translation>
    </message>
    <message>
        <source>The curve file could not be used in full:</source>
        <translation>曲线文件未能全部使用：</translation>
    </message>
    <message>
        <source>&quot;%1&quot; names no degree: a curve of points is of degree 1, 2, 3 or 4</source>
        <translation>&quot;%1&quot; 不是有效的次数：由点拟合的曲线为 1、2、3 或 4 次</translation>
    </message>
    <message>
        <source>fewer points than needed: a degree-%1 curve needs at least %2 points of different HL, this row has %3</source>
        <translation>点数不足：%1 次曲线至少需要 %2 个 HL 不同的点，该行只有 %3 个</translation>
    </message>
</context>
<context>
    <name>CurveFileUpdate</name>
    <message>
        <source>%1 is not a regular file</source>
        <translation>%1 不是普通文件</translation>
    </message>
    <message>
        <source>%1 holds a database, not curves</source>
        <translation>%1 中是数据库，不是曲线</translation>
    </message>
    <message>
        <source>%1 cannot be read: %2</source>
        <translation>无法读取 %1：%2</translation>
    </message>
    <message>
        <source>%1 is larger than 1 MiB (%2 bytes): a curve file is never that large</source>
        <translation>%1 大于 1 MiB（%2 字节）：曲线文件不会这么大</translation>
    </message>
    <message>
        <source>%1 was not read</source>
        <translation>%1 未读取</translation>
    </message>
    <message>
        <source>the row would not be read back as it was written</source>
        <translation>该行读回时将与写入的不同</translation>
    </message>
    <message>
        <source>the folder %1 cannot be made</source>
        <translation>无法创建文件夹 %1</translation>
    </message>
    <message>
        <source>%1 cannot be written: %2</source>
        <translation>无法写入 %1：%2</translation>
    </message>
</context>
<context>
    <name>CurveList</name>
    <message>
        <source>%1</source>
        <translation>%1</translation>
    </message>
    <message>
        <source>given</source>
        <translation>给定</translation>
    </message>
    <message>
        <source>fitted from public data</source>
        <translation>由公开数据拟合</translation>
    </message>
    <message>
        <source>operator curve</source>
        <translation>操作员曲线</translation>
    </message>
    <message>
        <source>corrected</source>
        <translation>已修正</translation>
    </message>
    <message>
        <source>no data</source>
        <translation>无数据</translation>
    </message>
    <message>
        <source>%1-%2 HL (listed)</source>
        <translation>%1-%2 HL（表列）</translation>
    </message>
    <message>
        <source>%1-%2 HL</source>
        <translation>%1-%2 HL</translation>
    </message>
    <message>
        <source>%1-%2 HL (listed %3-%4)</source>
        <translation>%1-%2 HL（表列 %3-%4）</translation>
    </message>
    <message>
        <source>the instrument&apos;s tables</source>
        <translation>仪器的表</translation>
    </message>
    <message>
        <source>fitted to %1</source>
        <translation>拟合自 %1</translation>
    </message>
    <message>
        <source>no public data</source>
        <translation>无公开数据</translation>
    </message>
    <message>
        <source>%1 line %2: five coefficients</source>
        <translation>%1 第 %2 行：五个系数</translation>
    </message>
    <message>
        <source>%1 line %2: fitted to %3 points within %4 %5</source>
        <translation>%1 第 %2 行：拟合 %3 个点，误差在 %4 %5 以内</translation>
    </message>
    <message>
        <source>%1 line %2: offset %3 %4 on the given curve</source>
        <translation>%1 第 %2 行：在给定曲线上偏移 %3 %4</translation>
    </message>
    <message>
        <source>%1 line %2: offset %3 %4 on the fitted curve</source>
        <translation>%1 第 %2 行：在拟合曲线上偏移 %3 %4</translation>
    </message>
    <message>
        <source>%1 line %2: two-point correction (x %3, %4 %5) on the given curve</source>
        <translation>%1 第 %2 行：在给定曲线上两点修正（x %3，%4 %5）</translation>
    </message>
    <message>
        <source>%1 line %2: two-point correction (x %3, %4 %5) on the fitted curve</source>
        <translation>%1 第 %2 行：在拟合曲线上两点修正（x %3，%4 %5）</translation>
    </message>
    <message>
        <source>%1; %2</source>
        <translation>%1；%2</translation>
    </message>
    <message>
        <source>no public data, no coefficients on this PC (listed for %1-%2 HL)</source>
        <translation>无公开数据，本机无系数（表列 %1-%2 HL）</translation>
    </message>
    <message>
        <source>given coefficients, usable %1-%2 HL</source>
        <translation>给定系数，可用 %1-%2 HL</translation>
    </message>
    <message>
        <source>fitted to %1, usable %2-%3 HL</source>
        <translation>拟合自 %1，可用 %2-%3 HL</translation>
    </message>
    <message>
        <source>no reference points</source>
        <translation>无参考点</translation>
    </message>
    <message>
        <source>%1 fit points within %2 %3 (%4 %)</source>
        <translation>%1 个拟合点误差在 %2 %3 以内（%4 %）</translation>
    </message>
    <message>
        <source>no check points</source>
        <translation>无校验点</translation>
    </message>
    <message>
        <source>%1 check points (%2) within %3 %4 (%5 %)</source>
        <translation>%1 个校验点（%2）误差在 %3 %4 以内（%5 %）</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation>%1、%2</translation>
    </message>
    <message>
        <source>any</source>
        <translation>任意</translation>
    </message>
    <message>
        <source>curve 1 by ISO 18265 Table A.1</source>
        <translation>曲线 1 按 ISO 18265 表 A.1 换算</translation>
    </message>
    <message>
        <source>curve 1 by ISO 18265 Table A.1 and ASTM E140 Table 1</source>
        <translation>曲线 1 按 ISO 18265 表 A.1 和 ASTM E140 表 1 换算</translation>
    </message>
    <message>
        <source>curve 23 by ISO 18265 Table A.1</source>
        <translation>曲线 23 按 ISO 18265 表 A.1 换算</translation>
    </message>
    <message>
        <source>curve 23 by ISO 18265 Table A.1 and ASTM E140 Table 1</source>
        <translation>曲线 23 按 ISO 18265 表 A.1 和 ASTM E140 表 1 换算</translation>
    </message>
    <message>
        <source>curve 23 by ISO 18265 Table A.1 and SAE J417</source>
        <translation>曲线 23 按 ISO 18265 表 A.1 和 SAE J417 换算</translation>
    </message>
    <message>
        <source>curve 3 by SAE J417 and a Brinell table</source>
        <translation>曲线 3 按 SAE J417 和布氏硬度换算表换算</translation>
    </message>
    <message>
        <source>the given value of curve 52</source>
        <translation>曲线 52 的给定值</translation>
    </message>
    <message>
        <source>an ASTM Leeb D table</source>
        <translation>ASTM 里氏 D 型换算表</translation>
    </message>
    <message>
        <source>ASTM E140 at 603 HLD</source>
        <translation>ASTM E140 在 603 HLD 处的值</translation>
    </message>
    <message>
        <source>%1 line %2: degree %3, fitted to %4 points within %5 %6</source>
        <translation>%1 第 %2 行：%3 次，拟合 %4 个点，误差在 %5 %6 以内</translation>
    </message>
</context>
<context>
    <name>CurveNote</name>
    <message>
        <source>No %1 curve for %2 on this PC: values in HL</source>
        <translation>本机没有 %2 的 %1 曲线：数值以 HL 表示</translation>
    </message>
    <message>
        <source>No %1 curve for probe %2, %3 on this PC: values in HL</source>
        <translation>本机没有冲击装置 %2、%3 的 %1 曲线：数值以 HL 表示</translation>
    </message>
    <message>
        <source>No %1 curve for %2: values in HL</source>
        <translation>没有 %2 的 %1 曲线：数值以 HL 表示</translation>
    </message>
    <message>
        <source>No %1 curve for probe %2, %3: values in HL</source>
        <translation>没有冲击装置 %2、%3 的 %1 曲线：数值以 HL 表示</translation>
    </message>
    <message>
        <source>(no %1 curve on this PC)</source>
        <translation>（本机没有 %1 曲线）</translation>
    </message>
    <message>
        <source>(no %1 curve)</source>
        <translation>（没有 %1 曲线）</translation>
    </message>
    <message>
        <source>corrected by the operator, %1 line %2</source>
        <translation>由操作员修正，%1 第 %2 行</translation>
    </message>
    <message>
        <source>operator curve, %1 line %2</source>
        <translation>操作员曲线，%1 第 %2 行</translation>
    </message>
    <message>
        <source>%1 curve for %2: %3</source>
        <translation>%2 的 %1 曲线：%3</translation>
    </message>
    <message>
        <source>%1 curve for probe %2, %3: %4</source>
        <translation>冲击装置 %2、%3 的 %1 曲线：%4</translation>
    </message>
    <message>
        <source>material %1</source>
        <translation>材料 %1</translation>
    </message>
    <message>
        <source>(%1)</source>
        <translation>（%1）</translation>
    </message>
    <message>
        <source>(%1; %2)</source>
        <translation>（%1；%2）</translation>
    </message>
</context>
<context>
    <name>DatabaseLocation</name>
    <message>
        <source>the local server</source>
        <translation>本机服务器</translation>
    </message>
    <message>
        <source>A password does not belong in the database location, where it would be stored and shown. Put it into the environment variable PGPASSWORD or into the file ~/.pgpass (one line: host:port:database:user:password, readable by you alone; on Windows %APPDATA%\postgresql\pgpass.conf); the window also asks for it when the server wants one.</source>
        <translation>密码不应写在数据库位置中，否则会被保存和显示。请将其放入环境变量 PGPASSWORD 或文件 ~/.pgpass（一行：host:port:database:user:password，仅本人可读；Windows 上为 %APPDATA%\postgresql\pgpass.conf）；服务器需要密码时，窗口也会询问。</translation>
    </message>
    <message>
        <source>No database location is given: name a file, or a server as postgresql://USER@HOST/DATABASE.</source>
        <translation>未给出数据库位置：请指定文件，或以 postgresql://USER@HOST/DATABASE 指定服务器。</translation>
    </message>
    <message>
        <source>The database location %1 is neither a file nor a PostgreSQL server (postgresql://USER@HOST/DATABASE).</source>
        <translation>数据库位置 %1 既不是文件，也不是 PostgreSQL 服务器（postgresql://USER@HOST/DATABASE）。</translation>
    </message>
    <message>
        <source>The database location %1 holds a &quot;#&quot;, which has no meaning there.</source>
        <translation>数据库位置 %1 中含有“#”，它在此处没有意义。</translation>
    </message>
    <message>
        <source>The database location %1 names more than one server: give one.</source>
        <translation>数据库位置 %1 指定了多个服务器：请只给出一个。</translation>
    </message>
    <message>
        <source>The server address in %1 lacks its closing &quot;]&quot;.</source>
        <translation>%1 中的服务器地址缺少结尾的“]”。</translation>
    </message>
    <message>
        <source>The server address in %1 cannot be read.</source>
        <translation>无法读取 %1 中的服务器地址。</translation>
    </message>
    <message>
        <source>The database location %1 names no database: write it after the server, as in postgresql://USER@HOST/DATABASE.</source>
        <translation>数据库位置 %1 未指定数据库：请写在服务器之后，如 postgresql://USER@HOST/DATABASE。</translation>
    </message>
    <message>
        <source>The setting %1 in %2 holds a &quot;;&quot; or a control character.</source>
        <translation>%2 中的设置 %1 含有“;”或控制字符。</translation>
    </message>
    <message>
        <source>The database location %1 names its server twice.</source>
        <translation>数据库位置 %1 两次指定了服务器。</translation>
    </message>
    <message>
        <source>The database location %1 gives its port twice.</source>
        <translation>数据库位置 %1 两次给出了端口。</translation>
    </message>
    <message>
        <source>The setting &quot;%1&quot; in %2 is not one the program passes on; it takes host, port, %3.</source>
        <translation>%2 中的设置“%1”不是本程序会传递的设置；可用的有 host、port、%3。</translation>
    </message>
    <message>
        <source>The port in %1 is not a port number (1 to 65535).</source>
        <translation>%1 中的端口不是端口号（1 至 65535）。</translation>
    </message>
    <message>
        <source>The sslmode in %1 is not one of %2.</source>
        <translation>%1 中的 sslmode 不是 %2 之一。</translation>
    </message>
</context>
<context>
    <name>DemoInstrument</name>
    <message>
        <source>The simulated instrument (%1) was not found.</source>
        <translation>未找到模拟仪器（%1）。</translation>
    </message>
    <message>
        <source>The simulated instrument did not start: %1</source>
        <translation>模拟仪器未能启动：%1</translation>
    </message>
    <message>
        <source>The simulated instrument did not name its port.</source>
        <translation>模拟仪器未给出其端口。</translation>
    </message>
</context>
<context>
    <name>GroupDisplay</name>
    <message>
        <source>Quorval</source>
        <translation>Quorval</translation>
    </message>
    <message>
        <source>Material</source>
        <translation>材料</translation>
    </message>
    <message>
        <source>Display system</source>
        <translation>显示硬度制</translation>
    </message>
    <message>
        <source>Impact device</source>
        <translation>冲击装置</translation>
    </message>
    <message>
        <source>Impact direction</source>
        <translation>冲击方向</translation>
    </message>
    <message>
        <source>Number of measurements</source>
        <translation>冲击次数</translation>
    </message>
    <message>
        <source>Measurement time</source>
        <translation>测量时间</translation>
    </message>
    <message>
        <source>Average</source>
        <translation>平均值</translation>
    </message>
    <message>
        <source>StdDev</source>
        <translation>标准差</translation>
    </message>
    <message>
        <source>Maximum</source>
        <translation>最大值</translation>
    </message>
    <message>
        <source>Minimum</source>
        <translation>最小值</translation>
    </message>
</context>
<context>
    <name>GroupListModel</name>
    <message>
        <source>Material</source>
        <translation>材料</translation>
    </message>
    <message>
        <source>Hardness system</source>
        <translation>硬度制</translation>
    </message>
    <message>
        <source>Probe Type</source>
        <translation>冲击装置</translation>
    </message>
    <message>
        <source>Impact Dir.</source>
        <translation>冲击方向</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>时间</translation>
    </message>
    <message>
        <source>Part</source>
        <translation>零件</translation>
    </message>
    <message>
        <source>Lot</source>
        <translation>批号</translation>
    </message>
    <message>
        <source>Location</source>
        <translation>位置</translation>
    </message>
    <message>
        <source>Operator</source>
        <translation>操作员</translation>
    </message>
    <message>
        <source>Note</source>
        <translation>备注</translation>
    </message>
    <message>
        <source>Group</source>
        <translation>组号</translation>
    </message>
    <message>
        <source>Impacts</source>
        <comment>the number of impacts of a group</comment>
        <translation>平均次数</translation>
    </message>
</context>
<context>
    <name>GroupNote</name>
    <message>
        <source>%1 of %2 readings inside the range of the %3 curve (%4-%5 HL)</source>
        <translation>%2 个读数中有 %1 个在 %3 曲线的范围内（%4-%5 HL）</translation>
    </message>
    <message>
        <source>Limits do not apply: values in HL</source>
        <translation>限值不适用：数值以 HL 表示</translation>
    </message>
    <message>
        <source>Limits have no scale: set them again to apply them to %1</source>
        <translation>限值没有硬度制：请重新设置，以便用于 %1</translation>
    </message>
    <message>
        <source>Limits are in %1: they do not apply to %2</source>
        <translation>限值属于 %1：不适用于 %2</translation>
    </message>
    <message>
        <source>Limits: %1 to %2, no scale</source>
        <translation>限值：%1 至 %2，无硬度制</translation>
    </message>
    <message>
        <source>Limits: %1 to %2 %3</source>
        <translation>限值：%1 至 %2 %3</translation>
    </message>
</context>
<context>
    <name>Language</name>
    <message>
        <source>en</source>
        <comment>The language code of this translation: zh_CN for Simplified Chinese</comment>
        <translation>zh_CN</translation>
    </message>
</context>
<context>
    <name>LanguageMenu</name>
    <message>
        <source>&amp;Language</source>
        <translation>语言(&amp;L)</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>语言</translation>
    </message>
    <message>
        <source>The window speaks the chosen language from the next start of the program on.</source>
        <translation>程序下次启动时，窗口将使用所选的语言。</translation>
    </message>
    <message>
        <source>The language &quot;%1&quot; is not known: --lang takes en or zh_CN. The program runs in English.</source>
        <translation>未知语言“%1”：--lang 的取值为 en 或 zh_CN。程序以英语运行。</translation>
    </message>
</context>
<context>
    <name>LinkActivity</name>
    <message>
        <source>  communication Error, Re-trying...</source>
        <translation>  通讯错误，正在重试...</translation>
    </message>
    <message>
        <source>  Disconnecting...</source>
        <translation>  正在断开连接...</translation>
    </message>
    <message>
        <source>  Downloading instrument measurement data files...</source>
        <translation>  正在下载仪器测量数据文件...</translation>
    </message>
</context>
<context>
    <name>LinkLogCommand</name>
    <message>
        <source>Save link log</source>
        <translation>保存通讯日志</translation>
    </message>
    <message>
        <source>Log files (*.log);;All files (*)</source>
        <translation>日志文件 (*.log);;所有文件 (*)</translation>
    </message>
    <message>
        <source>Quorval link log.log</source>
        <translation>Quorval 通讯日志.log</translation>
    </message>
    <message>
        <source>ERROR</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>The link log could not be written to %1.
%2</source>
        <translation>无法将通讯日志写入 %1。
%2</translation>
    </message>
</context>
<context>
    <name>LinkNotice</name>
    <message>
        <source>Comm Error</source>
        <translation>通讯错误</translation>
    </message>
    <message>
        <source>ERROR</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>File Download</source>
        <translation>文件下载</translation>
    </message>
    <message>
        <source>Connection failed</source>
        <translation>连接失败</translation>
    </message>
    <message>
        <source>No instrument detected at the specified port</source>
        <translation>在指定端口上未检测到仪器</translation>
    </message>
    <message>
        <source>Communication ERROR with remote device.<byte value="xd"/>
Please check.</source>
        <translation>与仪器通讯错误。<byte value="xd"/>
请检查。</translation>
    </message>
    <message>
        <source>Communication failed<byte value="xd"/>
Please check the connection</source>
        <translation>通讯失败<byte value="xd"/>
请检查连接</translation>
    </message>
    <message>
        <source>Comm port Error.<byte value="xd"/>
Please reset it.</source>
        <translation>串口错误。<byte value="xd"/>
请重新设置。</translation>
    </message>
    <message>
        <source>Last Comm task does not over.<byte value="xd"/>
Please waiting.</source>
        <translation>上一个通讯任务尚未结束。<byte value="xd"/>
请稍候。</translation>
    </message>
    <message>
        <source>Data transmitting failed</source>
        <translation>数据传输失败</translation>
    </message>
    <message>
        <source>Data buffer is full. Please SAVE or CLEAR at first</source>
        <translation>数据缓冲区已满。请先保存（SAVE）或清除（CLEAR）</translation>
    </message>
    <message>
        <source>No data file is stored in the instrument</source>
        <translation>仪器中没有保存数据文件</translation>
    </message>
    <message>
        <source>The measurement data file stored in the instrument is downloaded successfully</source>
        <translation>仪器中保存的测量数据文件已成功下载</translation>
    </message>
    <message>
        <source>File download failed<byte value="xd"/>
Please try again</source>
        <translation>文件下载失败<byte value="xd"/>
请重试</translation>
    </message>
    <message>
        <source>The buffer holds 1500 groups: only the first 1500 groups were downloaded.<byte value="xd"/>
%1 groups were left in the instrument.</source>
        <translation>缓冲区可容纳 1500 个测量组：只下载了前 1500 个测量组。<byte value="xd"/>
仪器中还留有 %1 个测量组。</translation>
    </message>
    <message>
        <source>The port %1 could not be opened.<byte value="xd"/>
%2</source>
        <translation>无法打开端口 %1。<byte value="xd"/>
%2</translation>
    </message>
    <message>
        <source>Connection to %1 lost</source>
        <translation>与 %1 的连接已断开</translation>
    </message>
</context>
<context>
    <name>LotReport</name>
    <message>
        <source>Histogram of the readings in %1</source>
        <translation>读数直方图（%1）</translation>
    </message>
    <message>
        <source>No reading has a result in this scale.</source>
        <translation>没有读数在此硬度制下有结果。</translation>
    </message>
    <message>
        <source>Mean %1</source>
        <translation>平均值 %1</translation>
    </message>
    <message>
        <source>Lower limit %1</source>
        <translation>下限 %1</translation>
    </message>
    <message>
        <source>Lower limit %1, left of the axis</source>
        <translation>下限 %1，在坐标轴左侧</translation>
    </message>
    <message>
        <source>Upper limit %1</source>
        <translation>上限 %1</translation>
    </message>
    <message>
        <source>Upper limit %1, right of the axis</source>
        <translation>上限 %1，在坐标轴右侧</translation>
    </message>
    <message>
        <source>Group means in time order in %1</source>
        <translation>按时间顺序的测量组平均值（%1）</translation>
    </message>
    <message>
        <source>Lower limit %1, below the axis</source>
        <translation>下限 %1，在坐标轴下方</translation>
    </message>
    <message>
        <source>Upper limit %1, above the axis</source>
        <translation>上限 %1，在坐标轴上方</translation>
    </message>
    <message>
        <source>1 group</source>
        <translation>1 个测量组</translation>
    </message>
    <message>
        <source>%1 groups</source>
        <translation>%1 个测量组</translation>
    </message>
    <message>
        <source>Part: %1</source>
        <translation>零件：%1</translation>
    </message>
    <message>
        <source>Lot: %1</source>
        <translation>批号：%1</translation>
    </message>
    <message>
        <source>Location: %1</source>
        <translation>位置：%1</translation>
    </message>
    <message>
        <source>Operator: %1</source>
        <translation>操作员：%1</translation>
    </message>
    <message>
        <source>Note: %1</source>
        <translation>备注：%1</translation>
    </message>
    <message>
        <source>Lot Report</source>
        <translation>批次报告</translation>
    </message>
    <message>
        <source>Test procedure: %1</source>
        <translation>检验规程：%1</translation>
    </message>
    <message>
        <source>Page %1 of %2</source>
        <translation>第 %1 页，共 %2 页</translation>
    </message>
    <message>
        <source>Measured: %1</source>
        <translation>测量日期：%1</translation>
    </message>
    <message>
        <source>Measured: %1 to %2</source>
        <translation>测量日期：%1 至 %2</translation>
    </message>
    <message>
        <source>Conversion: none, the readings are in HL</source>
        <translation>换算：无，读数以 HL 表示</translation>
    </message>
    <message>
        <source>Conversion into %1: curve %2 for probe %3, %4, %5 (%6): %7</source>
        <translation>换算为 %1：冲击装置 %3、%4、%5 的曲线 %2（%6）：%7</translation>
    </message>
    <message>
        <source>Statistics in HL of the groups whose curve is missing on this PC</source>
        <translation>本机缺少曲线的测量组的统计（HL）</translation>
    </message>
    <message>
        <source>Statistics in %1</source>
        <translation>统计（%1）</translation>
    </message>
    <message>
        <source>Groups: %1</source>
        <translation>测量组数：%1</translation>
    </message>
    <message>
        <source>Readings: %1</source>
        <translation>读数个数：%1</translation>
    </message>
    <message>
        <source>Readings without a result, not counted: %1</source>
        <translation>无结果的读数（不计入）：%1</translation>
    </message>
    <message>
        <source>Mean: %1</source>
        <translation>平均值：%1</translation>
    </message>
    <message>
        <source>Standard deviation: %1</source>
        <translation>标准差：%1</translation>
    </message>
    <message>
        <source>Minimum: %1</source>
        <translation>最小值：%1</translation>
    </message>
    <message>
        <source>Maximum: %1</source>
        <translation>最大值：%1</translation>
    </message>
    <message>
        <source>Range: %1</source>
        <translation>极差：%1</translation>
    </message>
    <message>
        <source>Readings outside the limits: %1</source>
        <translation>超出限值的读数：%1</translation>
    </message>
    <message>
        <source>Verdict: %1</source>
        <translation>判定：%1</translation>
    </message>
    <message>
        <source>Groups</source>
        <translation>测量组</translation>
    </message>
    <message>
        <source>Readings marked %1 lie outside the limits.</source>
        <translation>标有 %1 的读数超出限值。</translation>
    </message>
    <message>
        <source>Group %1</source>
        <translation>测量组 %1</translation>
    </message>
    <message>
        <source>Group %1, %2</source>
        <translation>测量组 %1，%2</translation>
    </message>
    <message>
        <source>No readings.</source>
        <translation>没有读数。</translation>
    </message>
    <message>
        <source>Outside the limits: %1</source>
        <translation>超出限值：%1</translation>
    </message>
    <message>
        <source>The logo file %1 was not found. The report is printed without a logo.</source>
        <translation>未找到徽标文件 %1。报告将不带徽标打印。</translation>
    </message>
    <message>
        <source>The logo file %1 is not an image: %2. The report is printed without a logo.</source>
        <translation>徽标文件 %1 不是图像：%2。报告将不带徽标打印。</translation>
    </message>
    <message>
        <source>There are no groups to report.</source>
        <translation>没有可报告的测量组。</translation>
    </message>
    <message>
        <source>Trail entry %1 · %2</source>
        <translation>审计追踪条目 %1 · %2</translation>
    </message>
    <message>
        <source>Audit trail at printing: entry %1 · %2, %3</source>
        <translation>打印时的审计追踪：条目 %1 · %2，%3</translation>
    </message>
</context>
<context>
    <name>LotStatistics</name>
    <message>
        <source>pass</source>
        <translation>合格</translation>
    </message>
    <message>
        <source>fail: 1 reading outside</source>
        <translation>不合格：1 个读数超限</translation>
    </message>
    <message>
        <source>fail: %1 readings outside</source>
        <translation>不合格：%1 个读数超限</translation>
    </message>
    <message>
        <source>no limits applied</source>
        <translation>未应用限值</translation>
    </message>
    <message>
        <source>Limits: %1 to %2 %3</source>
        <translation>限值：%1 至 %2 %3</translation>
    </message>
    <message>
        <source>Limits: none</source>
        <translation>限值：无</translation>
    </message>
    <message>
        <source>Limits not applied: they have no scale</source>
        <translation>未应用限值：限值没有硬度制</translation>
    </message>
    <message>
        <source>Limits in %1 not applied: no values are in %2</source>
        <translation>未应用 %1 限值：没有以 %2 表示的数值</translation>
    </message>
</context>
<context>
    <name>MeasurementDb</name>
    <message>
        <source>Database %1:
%2</source>
        <translation>数据库 %1：
%2</translation>
    </message>
    <message>
        <source>The database file %1 does not exist.</source>
        <translation>数据库文件 %1 不存在。</translation>
    </message>
    <message>
        <source>%1 is not a database file: it is a folder or a device.</source>
        <translation>%1 不是数据库文件：它是文件夹或设备。</translation>
    </message>
    <message>
        <source>The database file %1 is empty (0 bytes): it holds no tables.</source>
        <translation>数据库文件 %1 为空（0 字节）：其中没有表。</translation>
    </message>
    <message>
        <source>The database file %1 is in the older Access format, which this program cannot read. The file has been left unchanged; move or rename it to let the program create a new database.</source>
        <translation>数据库文件 %1 是本程序无法读取的旧 Access 格式。该文件未被改动；请移走或重命名该文件，让程序新建数据库。</translation>
    </message>
    <message>
        <source>The database file %1 was left in the middle of a change by a program that stopped before finishing it: its journal %2 must be rolled back first, which reading alone does not do. Open the file once with the program (which rolls the change back), then try again.</source>
        <translation>数据库文件 %1 正在修改时，修改它的程序在完成前停止了：必须先回滚其日志 %2，仅读取不会回滚。请先用本程序打开该文件一次（程序会回滚该修改），然后重试。</translation>
    </message>
    <message>
        <source>The database file %1 has no table &quot;%2&quot;.</source>
        <translation>数据库文件 %1 中没有表“%2”。</translation>
    </message>
    <message>
        <source>The database file %1 is damaged (%2). It has been left unchanged; restore it from a copy, or move or rename it to let the program create a new database.</source>
        <translation>数据库文件 %1 已损坏（%2）。该文件未被改动；请从备份恢复，或移走或重命名该文件，让程序新建数据库。</translation>
    </message>
    <message>
        <source>The measurement database is not open.</source>
        <translation>测量数据库未打开。</translation>
    </message>
    <message>
        <source>The database holds no free group number.</source>
        <translation>数据库中已没有可用的测量组编号。</translation>
    </message>
    <message>
        <source>A statement of the save wrote no row.</source>
        <translation>保存时有一条语句未写入任何行。</translation>
    </message>
    <message>
        <source>The group is no longer in the database.</source>
        <translation>该测量组已不在数据库中。</translation>
    </message>
    <message>
        <source>The stored date &quot;%1&quot; of this group is not a date.</source>
        <translation>该测量组保存的日期“%1”不是有效日期。</translation>
    </message>
    <message>
        <source>Value %1 of this group is not a number.</source>
        <translation>该测量组的第 %1 个数值不是数字。</translation>
    </message>
    <message>
        <source>it has no number (GID)</source>
        <translation>它没有编号（GID）</translation>
    </message>
    <message>
        <source>its number (GID) is not a whole number</source>
        <translation>它的编号（GID）不是整数</translation>
    </message>
    <message>
        <source>its date &quot;%1&quot; is not a date</source>
        <translation>它的日期“%1”不是有效日期</translation>
    </message>
    <message>
        <source>%1 group rows share its number (GID): their values cannot be told apart</source>
        <translation>%1 个测量组行共用其编号（GID）：无法区分它们的数值</translation>
    </message>
    <message>
        <source>value %1 is not a number</source>
        <translation>第 %1 个数值不是数字</translation>
    </message>
    <message>
        <source>The database file %1 is damaged: its groups do not come in the order of their numbers.</source>
        <translation>数据库文件 %1 已损坏：其中的测量组未按编号顺序排列。</translation>
    </message>
</context>
<context>
    <name>OutputFile</name>
    <message>
        <source>it is a block device: only a file, a character device, a FIFO or a terminal is written</source>
        <translation>它是块设备：只能写入文件、字符设备、FIFO 或终端</translation>
    </message>
    <message>
        <source>it is neither a file nor a character device, a FIFO or a terminal</source>
        <translation>它既不是文件，也不是字符设备、FIFO 或终端</translation>
    </message>
    <message>
        <source>it changed while it was being opened</source>
        <translation>打开时它发生了变化</translation>
    </message>
    <message>
        <source>it is not open</source>
        <translation>它未打开</translation>
    </message>
    <message>
        <source>%1 and %2 are the same file: nothing is written</source>
        <translation>%1 和 %2 是同一个文件：不写入任何内容</translation>
    </message>
    <message>
        <source>%1 holds an SQLite database: it is not replaced</source>
        <translation>%1 中保存着 SQLite 数据库：不会被替换</translation>
    </message>
    <message>
        <source>it is a character device, a FIFO or a terminal: this file is written only into a file</source>
        <translation>它是字符设备、FIFO 或终端：此文件只写入文件</translation>
    </message>
    <message>
        <source>it is written by its name</source>
        <translation>它按文件名写入</translation>
    </message>
</context>
<context>
    <name>PostgresStore</name>
    <message>
        <source>database &quot;%1&quot; on the server %2</source>
        <translation>服务器 %2 上的数据库“%1”</translation>
    </message>
    <message>
        <source>the default role</source>
        <translation>默认角色</translation>
    </message>
    <message>
        <source>The connection to the database server %1 was lost: %2</source>
        <translation>与数据库服务器 %1 的连接已断开：%2</translation>
    </message>
    <message>
        <source>The role %1 may not do this in the %2: %3</source>
        <translation>角色 %1 无权在%2中执行此操作：%3</translation>
    </message>
    <message>
        <source>The %1 reported an error: %2</source>
        <translation>%1报告了错误：%2</translation>
    </message>
    <message>
        <source>The database server %1 asks for the password of %2, and none is available. Put it into the environment variable PGPASSWORD or into the file ~/.pgpass (one line: host:port:database:user:password, readable by you alone; on Windows %APPDATA%\postgresql\pgpass.conf).</source>
        <translation>数据库服务器 %1 要求 %2 的密码，但没有可用的密码。请将其放入环境变量 PGPASSWORD 或文件 ~/.pgpass（一行：host:port:database:user:password，仅本人可读；Windows 上为 %APPDATA%\postgresql\pgpass.conf）。</translation>
    </message>
    <message>
        <source>The database server %1 refused the login of %2: authentication failed (%3).</source>
        <translation>数据库服务器 %1 拒绝了 %2 的登录：身份验证失败（%3）。</translation>
    </message>
    <message>
        <source>The database server %1 has no database &quot;%2&quot; (%3).</source>
        <translation>数据库服务器 %1 上没有数据库“%2”（%3）。</translation>
    </message>
    <message>
        <source>The database server %1 does not let %2 use the database &quot;%3&quot;: a privilege is missing (%4).</source>
        <translation>数据库服务器 %1 不允许 %2 使用数据库“%3”：缺少权限（%4）。</translation>
    </message>
    <message>
        <source>The database server %1 cannot be reached (%2).</source>
        <translation>无法连接到数据库服务器 %1（%2）。</translation>
    </message>
    <message>
        <source>The database server %1 refused the connection (%2).</source>
        <translation>数据库服务器 %1 拒绝了连接（%2）。</translation>
    </message>
    <message>
        <source>Qt&apos;s PostgreSQL driver is not installed (Debian package libqt6sql6-psql), so the database server %1 cannot be used.</source>
        <translation>未安装 Qt 的 PostgreSQL 驱动（Debian 软件包 libqt6sql6-psql），因此无法使用数据库服务器 %1。</translation>
    </message>
    <message>
        <source>The %1 has the table &quot;%2&quot; but no table &quot;%3&quot;: it holds something else, or was set up only in part.</source>
        <translation>%1中有表“%2”但没有表“%3”：它存放的是别的内容，或只建立了一部分。</translation>
    </message>
    <message>
        <source>&quot;%1&quot; in the %2 is not a table.</source>
        <translation>%2中的“%1”不是表。</translation>
    </message>
    <message>
        <source>The table &quot;%1&quot; of the %2 has another shape: it has no column &quot;%3&quot;.</source>
        <translation>%2的表“%1”结构不同：它没有列“%3”。</translation>
    </message>
    <message>
        <source>The table &quot;%1&quot; of the %2 has another shape: its column &quot;%3&quot; is %4, not %5.</source>
        <translation>%2的表“%1”结构不同：其列“%3”为 %4，而不是 %5。</translation>
    </message>
    <message>
        <source>The table &quot;%1&quot; of the %2 has another shape: its column &quot;GID&quot; is not its primary key.</source>
        <translation>%2的表“%1”结构不同：其列“GID”不是主键。</translation>
    </message>
    <message>
        <source>The role %1 lacks the %2 privilege on the table &quot;%3&quot; of the %4. An administrator grants it once: GRANT SELECT, INSERT, DELETE ON &quot;Group&quot;, &quot;Data&quot;, &quot;GroupInfo&quot; TO %1;</source>
        <translation>角色 %1 缺少%4的表“%3”的 %2 权限。请管理员授予一次：GRANT SELECT, INSERT, DELETE ON &quot;Group&quot;, &quot;Data&quot;, &quot;GroupInfo&quot; TO %1;</translation>
    </message>
    <message>
        <source>The %1 has no schema to keep the tables in (its search_path names none that exists).</source>
        <translation>%1中没有可存放表的模式（其 search_path 中的模式都不存在）。</translation>
    </message>
    <message>
        <source>The %1 has no measurement tables yet, and the role %2 may not create them: it lacks the CREATE privilege on the schema &quot;%3&quot;. An administrator creates them once with the statements the README lists under &quot;Shared database&quot;.</source>
        <translation>%1中还没有测量数据表，而角色 %2 无权创建：它缺少模式“%3”的 CREATE 权限。请管理员用 README 中“Shared database”一节列出的语句创建一次。</translation>
    </message>
    <message>
        <source>The %1 holds no measurement tables (&quot;Group&quot;, &quot;Data&quot; and &quot;GroupInfo&quot;).</source>
        <translation>%1中没有测量数据表（“Group”、“Data”和“GroupInfo”）。</translation>
    </message>
    <message>
        <source>The measurement database is not open.</source>
        <translation>测量数据库未打开。</translation>
    </message>
    <message>
        <source>The database holds no free group number.</source>
        <translation>数据库中已没有可用的测量组编号。</translation>
    </message>
    <message>
        <source>A statement of the save wrote no row.</source>
        <translation>保存时有一条语句未写入任何行。</translation>
    </message>
    <message>
        <source>This group has no date.</source>
        <translation>该测量组没有日期。</translation>
    </message>
    <message>
        <source>Value %1 of this group is not a number.</source>
        <translation>该测量组的第 %1 个数值不是数字。</translation>
    </message>
    <message>
        <source>The group is no longer in the database.</source>
        <translation>该测量组已不在数据库中。</translation>
    </message>
    <message>
        <source>it has no date</source>
        <translation>它没有日期</translation>
    </message>
    <message>
        <source>value %1 is not a number</source>
        <translation>第 %1 个数值不是数字</translation>
    </message>
    <message>
        <source>The database server %1 did not answer within %2 s, so the connection to it was given up.</source>
        <translation>数据库服务器 %1 未在 %2 秒内应答，已放弃与它的连接。</translation>
    </message>
    <message>
        <source>The %1 refused a value: %2</source>
        <translation>%1拒绝了一个值：%2</translation>
    </message>
    <message>
        <source>The %1 has no audit trail yet, and the role %2 may not create it. An administrator runs once: %3; GRANT SELECT, INSERT ON &quot;AuditLog&quot; TO %2;</source>
        <translation>%1 还没有审计追踪，而角色 %2 无权创建它。请管理员执行一次：%3; GRANT SELECT, INSERT ON &quot;AuditLog&quot; TO %2;</translation>
    </message>
</context>
<context>
    <name>QPrintPreviewDialog</name>
    <message>
        <source>Print Preview</source>
        <translation>打印预览</translation>
    </message>
</context>
<context>
    <name>Report</name>
    <message>
        <source>The report could not be saved as
%1</source>
        <translation>无法将报告保存为
%1</translation>
    </message>
    <message>
        <source>There is no group on show.</source>
        <translation>当前没有显示测量组。</translation>
    </message>
    <message>
        <source>Hardness system: %1</source>
        <translation>硬度制：%1</translation>
    </message>
    <message>
        <source>Hardness system: %1 %2</source>
        <translation>硬度制：%1 %2</translation>
    </message>
    <message>
        <source>Data Report</source>
        <translation>数据报告</translation>
    </message>
    <message>
        <source>Quorval for K4417</source>
        <translation>Quorval for K4417</translation>
    </message>
    <message>
        <source>Impact Dir.: %1</source>
        <translation>冲击方向：%1</translation>
    </message>
    <message>
        <source>Material: %1</source>
        <translation>材料：%1</translation>
    </message>
    <message>
        <source>Probe Type: %1</source>
        <translation>冲击装置：%1</translation>
    </message>
    <message>
        <source>Average: %1</source>
        <comment>impacts averaged</comment>
        <translation>平均次数：%1</translation>
    </message>
    <message>
        <source>Time: %1</source>
        <translation>时间：%1</translation>
    </message>
    <message>
        <source>Average: %1</source>
        <comment>mean value</comment>
        <translation>平均值：%1</translation>
    </message>
    <message>
        <source>StdDev: %1</source>
        <translation>标准差：%1</translation>
    </message>
    <message>
        <source>Maximum: %1</source>
        <translation>最大值：%1</translation>
    </message>
    <message>
        <source>Minimum: %1</source>
        <translation>最小值：%1</translation>
    </message>
    <message>
        <source>Part: %1</source>
        <translation>零件：%1</translation>
    </message>
    <message>
        <source>Lot: %1</source>
        <translation>批号：%1</translation>
    </message>
    <message>
        <source>Location: %1</source>
        <translation>位置：%1</translation>
    </message>
    <message>
        <source>Operator: %1</source>
        <translation>操作员：%1</translation>
    </message>
    <message>
        <source>Note: %1</source>
        <translation>备注：%1</translation>
    </message>
    <message>
        <source>Save as PDF</source>
        <translation>保存为 PDF</translation>
    </message>
    <message>
        <source>PDF files (*.pdf)</source>
        <translation>PDF 文件 (*.pdf)</translation>
    </message>
    <message>
        <source>Quorval Report.pdf</source>
        <translation>Quorval 报告.pdf</translation>
    </message>
    <message>
        <source>ERROR</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Save as PDF...</source>
        <translation>保存为 PDF...</translation>
    </message>
    <message>
        <source>Save the report as a PDF file</source>
        <translation>将报告保存为 PDF 文件</translation>
    </message>
    <message>
        <source>Group %1 · trail entry %2 · %3</source>
        <translation>测量组 %1 · 审计追踪条目 %2 · %3</translation>
    </message>
</context>
<context>
    <name>SerialPortList</name>
    <message>
        <source>it does not exist</source>
        <translation>它不存在</translation>
    </message>
    <message>
        <source>it is a regular file</source>
        <translation>它是普通文件</translation>
    </message>
    <message>
        <source>it is a directory</source>
        <translation>它是文件夹</translation>
    </message>
    <message>
        <source>it is not a character device</source>
        <translation>它不是字符设备</translation>
    </message>
</context>
<context>
    <name>StoreMessages</name>
    <message>
        <source>No measurement database was found, so a new one has been created:
%1</source>
        <translation>未找到测量数据库，已新建：
%1</translation>
    </message>
    <message>
        <source>ERROR</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>No answer</source>
        <translation>无应答</translation>
    </message>
    <message>
        <source>%1
Nothing is left half-saved. Try again?</source>
        <translation>%1
没有留下只保存了一半的数据。是否重试？</translation>
    </message>
</context>
<context>
    <name>StoredRecord</name>
    <message>
        <source>Its field %1 holds a NUL character, which a database server cannot store.</source>
        <translation>其字段 %1 含有 NUL 字符，数据库服务器无法保存。</translation>
    </message>
    <message>
        <source>The time it was first saved at, &quot;%1&quot;, is no time.</source>
        <translation>其首次保存的时间“%1”不是时间。</translation>
    </message>
</context>
<context>
    <name>TfrmComTest</name>
    <message>
        <source>Connecting</source>
        <translation>正在连接</translation>
    </message>
    <message>
        <source>Trying to connect the instrument via serial interface ...</source>
        <translation>正在通过串口连接仪器...</translation>
    </message>
</context>
<context>
    <name>TfrmComparison</name>
    <message>
        <source>New curve from comparison</source>
        <translation>由对比新建曲线</translation>
    </message>
    <message>
        <source>Scale:</source>
        <translation>硬度制：</translation>
    </message>
    <message>
        <source>Add Group on Show</source>
        <translation>添加当前测量组</translation>
    </message>
    <message>
        <source>Add the group on show as a sample</source>
        <translation>将当前显示的测量组添加为样品</translation>
    </message>
    <message>
        <source>Add from Database...</source>
        <translation>从数据库添加...</translation>
    </message>
    <message>
        <source>Choose stored groups in the database browser as samples</source>
        <translation>在数据库浏览器中选择已保存的测量组作为样品</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>移除</translation>
    </message>
    <message>
        <source>Remove the selected samples</source>
        <translation>移除所选的样品</translation>
    </message>
    <message>
        <source>The fit of each degree:</source>
        <translation>各次数的拟合：</translation>
    </message>
    <message>
        <source>Degree</source>
        <translation>次数</translation>
    </message>
    <message>
        <source>Largest residual</source>
        <translation>最大 残差</translation>
    </message>
    <message>
        <source>Residual s.e.</source>
        <translation>残差 标准误</translation>
    </message>
    <message>
        <source>R²</source>
        <translation>R²</translation>
    </message>
    <message>
        <source>Judged</source>
        <translation>判定</translation>
    </message>
    <message>
        <source>Degree:</source>
        <translation>次数：</translation>
    </message>
    <message>
        <source>Note:</source>
        <translation>备注：</translation>
    </message>
    <message>
        <source>Who made the comparison, or what the lab adds: it goes into the curve&apos;s provenance</source>
        <translation>对比由谁完成，或实验室补充的说明：写入曲线的来源说明</translation>
    </message>
    <message>
        <source>Install</source>
        <translation>安装</translation>
    </message>
    <message>
        <source>Write the curve into the curve file and convert with it from now on</source>
        <translation>将曲线写入曲线文件，并从现在起用它换算</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>No samples yet: add the group on show, or groups chosen in the database.</source>
        <translation>尚无样品：请添加当前测量组，或在数据库中选择的测量组。</translation>
    </message>
    <message>
        <source>Samples of %1 for %2</source>
        <translation>%1的样品，用于%2</translation>
    </message>
    <message>
        <source>%1 is a sample already.</source>
        <translation>%1 已是样品。</translation>
    </message>
    <message>
        <source>%1 cannot be a sample of this comparison: %2</source>
        <translation>%1 不能作为本对比的样品：%2</translation>
    </message>
    <message>
        <source>No.</source>
        <translation>序号</translation>
    </message>
    <message>
        <source>Group</source>
        <translation>测量组</translation>
    </message>
    <message>
        <source>Readings</source>
        <translation>读数 个数</translation>
    </message>
    <message>
        <source>Mean HL</source>
        <translation>HL 平均值</translation>
    </message>
    <message>
        <source>s HL</source>
        <translation>HL 标准差</translation>
    </message>
    <message>
        <source>Reference, %1</source>
        <translation>参考值 %1</translation>
    </message>
    <message>
        <source>Reference</source>
        <translation>参考值</translation>
    </message>
    <message>
        <source>Residual</source>
        <translation>残差</translation>
    </message>
    <message>
        <source>Reference note</source>
        <translation>参考值 说明</translation>
    </message>
    <message>
        <source>refused</source>
        <translation>不能安装</translation>
    </message>
    <message>
        <source>suggested</source>
        <translation>建议</translation>
    </message>
    <message>
        <source>can be installed</source>
        <translation>可以安装</translation>
    </message>
    <message>
        <source>Degree %1: %2</source>
        <translation>%1 次：%2</translation>
    </message>
    <message>
        <source>It converts from %1 to %2 HL.</source>
        <translation>换算范围为 %1 至 %2 HL。</translation>
    </message>
    <message>
        <source>it could not be painted</source>
        <translation>无法绘制</translation>
    </message>
    <message>
        <source>The curve is not installed: %1</source>
        <translation>曲线未安装：%1</translation>
    </message>
    <message>
        <source>%1 is given by line %2 of %3 now.
Put the new curve in place of that row?</source>
        <translation>%1 目前由 %3 的第 %2 行给出。
用新曲线取代该行吗？</translation>
    </message>
    <message>
        <source>%1 is installed into %2, line %3, and converts from now on.</source>
        <translation>%1 已安装到 %2 第 %3 行，从现在起用于换算。</translation>
    </message>
    <message>
        <source>Its record: %1</source>
        <translation>其记录：%1</translation>
    </message>
    <message>
        <source>Its record %1 could not be written: %2</source>
        <translation>无法写入其记录 %1：%2</translation>
    </message>
</context>
<context>
    <name>TfrmComset</name>
    <message>
        <source>USB %1</source>
        <translation>USB %1</translation>
    </message>
    <message>
        <source>Comm Port</source>
        <translation>通讯端口</translation>
    </message>
    <message>
        <source>Please select the port:</source>
        <translation>请选择端口：</translation>
    </message>
    <message>
        <source>No serial port was found.</source>
        <translation>未找到串口。</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>%1 (no access)</source>
        <translation>%1（无权限）</translation>
    </message>
</context>
<context>
    <name>TfrmCurves</name>
    <message>
        <source>Conversion curves</source>
        <translation>换算曲线</translation>
    </message>
    <message>
        <source>No curve file is installed. Curves of your own, or corrections of these, go into %1, read when the program starts.</source>
        <translation>未安装曲线文件。自己的曲线或对这些曲线的修正请写入 %1，程序启动时读取。</translation>
    </message>
    <message>
        <source>Curve file: %1</source>
        <translation>曲线文件：%1</translation>
    </message>
    <message>
        <source>Curve</source>
        <translation>曲线</translation>
    </message>
    <message>
        <source>Probe</source>
        <translation>冲击装置</translation>
    </message>
    <message>
        <source>Material</source>
        <translation>材料</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>硬度制</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>HL range</source>
        <translation>HL 范围</translation>
    </message>
    <message>
        <source>Source</source>
        <translation>来源</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>New from comparison...</source>
        <translation>由对比新建...</translation>
    </message>
    <message>
        <source>Make a curve of your own from samples measured on a stationary tester and with the instrument</source>
        <translation>由在台式硬度计和本仪器上测量的样品制作自己的曲线</translation>
    </message>
    <message>
        <source>Comparison record...</source>
        <translation>对比记录...</translation>
    </message>
    <message>
        <source>Show the record of the comparison the selected curve was installed from</source>
        <translation>显示所选曲线据以安装的对比记录</translation>
    </message>
    <message>
        <source>No program was found to show %1.</source>
        <translation>找不到可以显示 %1 的程序。</translation>
    </message>
</context>
<context>
    <name>TfrmDataSave</name>
    <message>
        <source>Part: %1</source>
        <translation>零件：%1</translation>
    </message>
    <message>
        <source>Lot: %1</source>
        <translation>批号：%1</translation>
    </message>
    <message>
        <source>Location: %1</source>
        <translation>位置：%1</translation>
    </message>
    <message>
        <source>Operator: %1</source>
        <translation>操作员：%1</translation>
    </message>
    <message>
        <source>Note: %1</source>
        <translation>备注：%1</translation>
    </message>
    <message>
        <source>Save Data</source>
        <translation>保存数据</translation>
    </message>
    <message>
        <source>Current data in buffer:</source>
        <translation>缓冲区中的当前数据：</translation>
    </message>
    <message>
        <source>Part:</source>
        <translation>零件：</translation>
    </message>
    <message>
        <source>Lot:</source>
        <translation>批号：</translation>
    </message>
    <message>
        <source>Location:</source>
        <translation>位置：</translation>
    </message>
    <message>
        <source>Operator:</source>
        <translation>操作员：</translation>
    </message>
    <message>
        <source>Note:</source>
        <translation>备注：</translation>
    </message>
    <message>
        <source>Save the data into database</source>
        <translation>将数据保存到数据库</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Material: %1</source>
        <translation>材料：%1</translation>
    </message>
    <message>
        <source>Impact Dir: %1</source>
        <translation>冲击方向：%1</translation>
    </message>
    <message>
        <source>Average: %1</source>
        <translation>平均次数：%1</translation>
    </message>
    <message>
        <source>Hardness system: %1</source>
        <translation>硬度制：%1</translation>
    </message>
    <message>
        <source>Probe Type: %1</source>
        <translation>冲击装置：%1</translation>
    </message>
    <message>
        <source>Date: %1</source>
        <translation>日期：%1</translation>
    </message>
    <message>
        <source>Save again?</source>
        <translation>再次保存？</translation>
    </message>
    <message>
        <source>This group is already stored as group %1.</source>
        <translation>该测量组已保存为第 %1 组。</translation>
    </message>
    <message>
        <source>ERROR</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>This data group already exists in database</source>
        <translation>该数据组已存在于数据库中</translation>
    </message>
    <message>
        <source>Errors occurred in data saving. Please try again.</source>
        <translation>保存数据时出错。请重试。</translation>
    </message>
    <message>
        <source>Data saving succeeded</source>
        <translation>数据保存成功</translation>
    </message>
    <message>
        <source>No group with readings is on show: there is nothing to save.</source>
        <translation>当前没有显示含读数的测量组：没有可保存的数据。</translation>
    </message>
</context>
<context>
    <name>TfrmDatabase</name>
    <message>
        <source>Database</source>
        <translation>数据库</translation>
    </message>
    <message>
        <source>&amp;Local file:</source>
        <translation>本地文件(&amp;L)：</translation>
    </message>
    <message>
        <source>&amp;Server (PostgreSQL):</source>
        <translation>服务器(&amp;S)（PostgreSQL）：</translation>
    </message>
    <message>
        <source>The password of a server never goes into its URL: it comes from PGPASSWORD or ~/.pgpass, or the program asks for it once a run and keeps it only in memory.</source>
        <translation>服务器的密码绝不写入其 URL：它取自 PGPASSWORD 或 ~/.pgpass，或由程序每次运行时询问一次，并只保存在内存中。</translation>
    </message>
    <message>
        <source>A server is named by its URL: postgresql://USER@HOST[:PORT]/DATABASE.</source>
        <translation>服务器用其 URL 指定：postgresql://USER@HOST[:PORT]/DATABASE。</translation>
    </message>
    <message>
        <source>Choose the database file</source>
        <translation>选择数据库文件</translation>
    </message>
    <message>
        <source>Database files (*.mdb *.db);;All files (*)</source>
        <translation>数据库文件 (*.mdb *.db);;所有文件 (*)</translation>
    </message>
    <message>
        <source>Browse...</source>
        <translation>浏览...</translation>
    </message>
</context>
<context>
    <name>TfrmDownNotice</name>
    <message>
        <source>Attention please</source>
        <translation>请注意</translation>
    </message>
    <message>
        <source>Select &quot;Cancel&quot;, save the data in buffer first, then download the new measurement data.</source>
        <translation>选择“取消”，先保存缓冲区中的数据，再下载新的测量数据。</translation>
    </message>
    <message>
        <source>Select &quot;Continue&quot; to download the new measurement data . But ALL data in buffer will be LOST! </source>
        <translation>选择“继续”下载新的测量数据。但缓冲区中的所有数据都将丢失！</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>继续</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>There are %1 data groups in buffer memory !</source>
        <translation>缓冲区中有 %1 个数据组！</translation>
    </message>
</context>
<context>
    <name>TfrmLabHeader</name>
    <message>
        <source>Lab Header</source>
        <translation>实验室抬头</translation>
    </message>
    <message>
        <source>Lab name:</source>
        <translation>实验室名称：</translation>
    </message>
    <message>
        <source>Address:</source>
        <translation>地址：</translation>
    </message>
    <message>
        <source>Logo file:</source>
        <translation>徽标文件：</translation>
    </message>
    <message>
        <source>Browse...</source>
        <translation>浏览...</translation>
    </message>
    <message>
        <source>Report title:</source>
        <translation>报告标题：</translation>
    </message>
    <message>
        <source>Lot Report</source>
        <translation>批次报告</translation>
    </message>
    <message>
        <source>Test procedure:</source>
        <translation>检验规程：</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Choose the lab&apos;s logo</source>
        <translation>选择实验室徽标</translation>
    </message>
    <message>
        <source>Images (%1)</source>
        <translation>图像 (%1)</translation>
    </message>
</context>
<context>
    <name>TfrmLimit</name>
    <message>
        <source>Set Overbound Prompt</source>
        <translation>设置超限提示</translation>
    </message>
    <message>
        <source>Set Prompt</source>
        <translation>设置提示</translation>
    </message>
    <message>
        <source>Upper limit:</source>
        <translation>上限：</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>ERROR</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>The Upper limit can&apos;t be smaller than the lower one. Please input again.</source>
        <translation>上限不能小于下限。请重新输入。</translation>
    </message>
    <message>
        <source>Scale: none</source>
        <translation>硬度制：无</translation>
    </message>
    <message>
        <source>Scale: %1</source>
        <translation>硬度制：%1</translation>
    </message>
    <message>
        <source>Scale: %1 (was %2)</source>
        <translation>硬度制：%1（原为 %2）</translation>
    </message>
    <message>
        <source>Lower limit:</source>
        <translation>下限：</translation>
    </message>
</context>
<context>
    <name>TfrmMain</name>
    <message>
        <source>Quorval for K4417</source>
        <translation>Quorval for K4417</translation>
    </message>
    <message>
        <source>  not connected</source>
        <translation>  未连接</translation>
    </message>
    <message>
        <source>SAVE</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Save Current Data</source>
        <translation>保存当前数据</translation>
    </message>
    <message>
        <source>LOAD</source>
        <translation>调入</translation>
    </message>
    <message>
        <source>Load Data from the Database</source>
        <translation>从数据库调入数据</translation>
    </message>
    <message>
        <source>PRINT</source>
        <translation>打印</translation>
    </message>
    <message>
        <source>Print Data</source>
        <translation>打印数据</translation>
    </message>
    <message>
        <source>LIMIT</source>
        <translation>限值</translation>
    </message>
    <message>
        <source>Limit Setting</source>
        <translation>限值设置</translation>
    </message>
    <message>
        <source>CLEAR</source>
        <translation>清除</translation>
    </message>
    <message>
        <source>Clear Current Data Cache</source>
        <translation>清除当前数据缓存</translation>
    </message>
    <message>
        <source>CONN</source>
        <translation>连接</translation>
    </message>
    <message>
        <source>Connect to the instrument</source>
        <translation>连接仪器</translation>
    </message>
    <message>
        <source>FILE</source>
        <translation>文件</translation>
    </message>
    <message>
        <source>Download the Data File from the Device</source>
        <translation>从仪器下载数据文件</translation>
    </message>
    <message>
        <source>CONF</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Set the measurement conditions</source>
        <translation>设置测量条件</translation>
    </message>
    <message>
        <source>START</source>
        <translation>开始</translation>
    </message>
    <message>
        <source>Start measurement</source>
        <translation>开始测量</translation>
    </message>
    <message>
        <source>First Group</source>
        <translation>第一组</translation>
    </message>
    <message>
        <source>Previous Group</source>
        <translation>上一组</translation>
    </message>
    <message>
        <source>Next Group</source>
        <translation>下一组</translation>
    </message>
    <message>
        <source>Last Group</source>
        <translation>最后一组</translation>
    </message>
    <message>
        <source>&amp;Export CSV...</source>
        <translation>导出 CSV(&amp;E)...</translation>
    </message>
    <message>
        <source>Save report as &amp;PDF...</source>
        <translation>将报告保存为 PDF(&amp;P)...</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>退出(&amp;Q)</translation>
    </message>
    <message>
        <source>&amp;Curves...</source>
        <translation>换算曲线(&amp;C)...</translation>
    </message>
    <message>
        <source>&amp;Keyboard shortcuts</source>
        <translation>快捷键(&amp;K)</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>关于(&amp;A)</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>文件(&amp;F)</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>查看(&amp;V)</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>帮助(&amp;H)</translation>
    </message>
    <message>
        <source>DISCON</source>
        <translation>断开</translation>
    </message>
    <message>
        <source>Disconnec</source>
        <translation>断开连接</translation>
    </message>
    <message>
        <source>  %1 connected</source>
        <translation>  %1 已连接</translation>
    </message>
    <message>
        <source>STOP</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Stop measurement</source>
        <translation>停止测量</translation>
    </message>
    <message>
        <source>  receiving measurement data...</source>
        <translation>  正在接收测量数据...</translation>
    </message>
    <message>
        <source>%1   (%2)</source>
        <translation>%1   （%2）</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1：%2</translation>
    </message>
    <message>
        <source>Keyboard shortcuts</source>
        <translation>快捷键</translation>
    </message>
    <message>
        <source>About Quorval</source>
        <translation>关于 Quorval</translation>
    </message>
    <message>
        <source>Quorval for K4417
Version %1

The companion program of the K4417 rebound hardness tester: it writes test conditions to the instrument, downloads its file or receives groups live, and shows, converts, saves and prints them.</source>
        <translation>Quorval for K4417
版本 %1

K4417 里氏硬度计的配套程序：向仪器写入测试条件，下载仪器中的文件或实时接收测量组，并显示、换算、保存和打印测量数据。</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>You will remove all the data in the current buffer!

Are you sure?</source>
        <translation>将清除当前缓冲区中的所有数据！

确定吗？</translation>
    </message>
    <message>
        <source>There are %1 unsaved data groups in the buffer

Are you sure to exit?</source>
        <translation>缓冲区中有 %1 个未保存的数据组

确定要退出吗？</translation>
    </message>
    <message>
        <source>&amp;Lot report...</source>
        <translation>批次报告(&amp;L)...</translation>
    </message>
    <message>
        <source>Lab &amp;header...</source>
        <translation>实验室抬头(&amp;H)...</translation>
    </message>
    <message>
        <source>&amp;Statistics...</source>
        <translation>统计(&amp;S)...</translation>
    </message>
    <message>
        <source>  The test conditions were written to the instrument</source>
        <translation>  测试条件已写入仪器</translation>
    </message>
    <message>
        <source>&amp;Database...</source>
        <translation>数据库(&amp;D)...</translation>
    </message>
    <message>
        <source>  The report was written to %1</source>
        <translation>  报告已写入 %1</translation>
    </message>
    <message>
        <source>  The groups were written to %1</source>
        <translation>  测量组已写入 %1</translation>
    </message>
    <message>
        <source>  The link log was written to %1</source>
        <translation>  通讯日志已写入 %1</translation>
    </message>
    <message>
        <source>ERROR</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Journal</source>
        <translation>日志</translation>
    </message>
    <message>
        <source>%1 is not a journal of this program. It was set aside as %2, and a new journal was started.</source>
        <translation>%1 不是本程序的日志。已将其另存为 %2，并开始了新的日志。</translation>
    </message>
    <message>
        <source>%1 groups from the last run were not saved. Restore them?</source>
        <translation>上次运行中有 %1 个测量组未保存。要恢复它们吗？</translation>
    </message>
    <message>
        <source>Groups cannot be kept in the journal: %1.
Groups not saved to the database will be lost if the program ends unexpectedly.</source>
        <translation>无法在日志中保存测量组：%1。
程序意外结束时，未保存到数据库的测量组将会丢失。</translation>
    </message>
    <message>
        <source>&amp;Restore set-aside groups...</source>
        <translation>恢复另存的测量组(&amp;R)...</translation>
    </message>
    <message>
        <source>%1 is not a regular file, so it cannot be a journal: it was not read and is left as it is.</source>
        <translation>%1 不是普通文件，不能作为日志：未读取它，并保持原样。</translation>
    </message>
    <message>
        <source>%1 groups from the last run were not saved. Restore them?

The download they come from was cut short at record %2 of %3: the instrument still holds the rest.</source>
        <translation>上次运行中有 %1 个测量组未保存。要恢复它们吗？

它们来自一次中断的下载，中断于第 %2 条记录（共 %3 条）：其余记录仍保存在仪器中。</translation>
    </message>
    <message>
        <source>The groups could not be set aside: %1. They stay where they are and are offered again at the next start.</source>
        <translation>无法另存这些测量组：%1。它们保留在原处，下次启动时会再次提示恢复。</translation>
    </message>
    <message>
        <source>The %1 groups were set aside in %2. File &gt; Restore set-aside groups... puts them back into the buffer.</source>
        <translation>这 %1 个测量组已另存为 %2。使用“文件 &gt; 恢复另存的测量组...”可将它们放回缓冲区。</translation>
    </message>
    <message>
        <source>The buffer has no room for %1 more groups: they were set aside in %2. Once the buffer is saved and cleared, File &gt; Restore set-aside groups... puts them back into it.</source>
        <translation>缓冲区放不下另外 %1 个测量组：它们已另存为 %2。保存并清空缓冲区后，使用“文件 &gt; 恢复另存的测量组...”可将它们放回缓冲区。</translation>
    </message>
    <message>
        <source>Restore set-aside groups</source>
        <translation>恢复另存的测量组</translation>
    </message>
    <message>
        <source>No groups are set aside in %1.</source>
        <translation>%1 中没有另存的测量组。</translation>
    </message>
    <message>
        <source>%1 holds no unsaved groups any more.</source>
        <translation>%1 中已没有未保存的测量组。</translation>
    </message>
    <message>
        <source>The buffer has room for %1 more groups, and %2 holds %3. Save and clear the buffer first.</source>
        <translation>缓冲区只能再放 %1 个测量组，而 %2 中有 %3 个。请先保存并清空缓冲区。</translation>
    </message>
    <message>
        <source>  %1 groups were restored from %2</source>
        <translation>  已从 %2 恢复 %1 个测量组</translation>
    </message>
    <message>
        <source>Instrument set to: %1, %2, %3, 1 impact</source>
        <translation>仪器设置为：%1，%2，%3，1 次冲击</translation>
    </message>
    <message>
        <source>Instrument set to: %1, %2, %3, %4 impacts</source>
        <translation>仪器设置为：%1，%2，%3，%4 次冲击</translation>
    </message>
    <message>
        <source>The buffer is full: live measurement was switched off</source>
        <translation>数据缓冲区已满：已关闭实时测量</translation>
    </message>
    <message>
        <source>%1   %2</source>
        <translation>%1   %2</translation>
    </message>
    <message>
        <source>Save link lo&amp;g...</source>
        <translation>保存通讯日志(&amp;G)...</translation>
    </message>
    <message>
        <source>%1 groups back</source>
        <translation>向前 %1 组</translation>
    </message>
    <message>
        <source>%1 groups on</source>
        <translation>向后 %1 组</translation>
    </message>
    <message>
        <source>Licensed under the GNU General Public License, version 3 or later. There is NO WARRANTY.</source>
        <translation>依据 GNU 通用公共许可证第 3 版或更高版本授权。本程序不提供任何担保。</translation>
    </message>
    <message>
        <source>Export Excel &amp;workbook...</source>
        <translation>导出 Excel 工作簿(&amp;W)...</translation>
    </message>
    <message>
        <source>  Starting the audit trail: %1 of %2 groups</source>
        <translation>  正在开始审计追踪：%2 个测量组中的 %1 个</translation>
    </message>
</context>
<context>
    <name>TfrmMeaSet</name>
    <message>
        <source>Test conditions</source>
        <translation>测试条件</translation>
    </message>
    <message>
        <source>Test mode</source>
        <translation>测试方式</translation>
    </message>
    <message>
        <source>Hardness</source>
        <translation>硬度</translation>
    </message>
    <message>
        <source>Intensity</source>
        <translation>强度</translation>
    </message>
    <message>
        <source>Impact Dir:</source>
        <translation>冲击方向：</translation>
    </message>
    <message>
        <source>Average:</source>
        <translation>平均次数：</translation>
    </message>
    <message>
        <source>Material:</source>
        <translation>材料：</translation>
    </message>
    <message>
        <source>Hardness system:</source>
        <translation>硬度制：</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Curves...</source>
        <translation>换算曲线...</translation>
    </message>
</context>
<context>
    <name>TfrmPassword</name>
    <message>
        <source>Database password</source>
        <translation>数据库密码</translation>
    </message>
    <message>
        <source>The server refused the password.</source>
        <translation>服务器拒绝了该密码。</translation>
    </message>
    <message>
        <source>The database %1 asks for a password. It is kept in memory for this run only.</source>
        <translation>数据库 %1 要求输入密码。密码只在本次运行中保存在内存里。</translation>
    </message>
</context>
<context>
    <name>TfrmSetAside</name>
    <message>
        <source>%1 to %2</source>
        <translation>%1 至 %2</translation>
    </message>
    <message>
        <source>Restore set-aside groups</source>
        <translation>恢复另存的测量组</translation>
    </message>
    <message>
        <source>Groups not saved when a run ended unexpectedly, set aside in %1. Restore puts the groups of the journal chosen back into the buffer, after the groups it holds, as unsaved.</source>
        <translation>程序意外结束时未保存的测量组，另存在 %1 中。“恢复”将所选日志中的测量组作为未保存的测量组放回缓冲区，排在缓冲区现有测量组之后。</translation>
    </message>
    <message>
        <source>Journal</source>
        <translation>日志</translation>
    </message>
    <message>
        <source>Last written</source>
        <translation>最后写入</translation>
    </message>
    <message>
        <source>Groups</source>
        <translation>测量组</translation>
    </message>
    <message>
        <source>Dates</source>
        <translation>日期</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>下载</translation>
    </message>
    <message>
        <source>cut short at record %1 of %2</source>
        <translation>中断于第 %1 条记录（共 %2 条）</translation>
    </message>
    <message>
        <source>&amp;Restore</source>
        <translation>恢复(&amp;R)</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
</context>
<context>
    <name>TfrmStatistics</name>
    <message>
        <source>Statistics</source>
        <translation>统计</translation>
    </message>
    <message>
        <source>Scale:</source>
        <translation>硬度制：</translation>
    </message>
    <message>
        <source>HL, 1 group whose curve is missing</source>
        <translation>HL，1 个缺少曲线的测量组</translation>
    </message>
    <message>
        <source>HL, %1 groups whose curve is missing</source>
        <translation>HL，%1 个缺少曲线的测量组</translation>
    </message>
    <message>
        <source>%1, 1 group</source>
        <translation>%1，1 个测量组</translation>
    </message>
    <message>
        <source>%1, %2 groups</source>
        <translation>%1，%2 个测量组</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Groups: %1</source>
        <translation>测量组数：%1</translation>
    </message>
    <message>
        <source>Readings: %1</source>
        <translation>读数个数：%1</translation>
    </message>
    <message>
        <source>Mean: %1</source>
        <translation>平均值：%1</translation>
    </message>
    <message>
        <source>Standard deviation: %1</source>
        <translation>标准差：%1</translation>
    </message>
    <message>
        <source>Minimum: %1</source>
        <translation>最小值：%1</translation>
    </message>
    <message>
        <source>Maximum: %1</source>
        <translation>最大值：%1</translation>
    </message>
    <message>
        <source>Range: %1</source>
        <translation>极差：%1</translation>
    </message>
    <message>
        <source>Readings without a result, not counted: %1</source>
        <translation>无结果的读数（不计入）：%1</translation>
    </message>
    <message>
        <source>Readings outside the limits: %1</source>
        <translation>超出限值的读数：%1</translation>
    </message>
    <message>
        <source>Verdict: %1</source>
        <translation>判定：%1</translation>
    </message>
    <message>
        <source>There are no groups in the buffer.</source>
        <translation>缓冲区中没有测量组。</translation>
    </message>
</context>
<context>
    <name>TfrmTHDB</name>
    <message numerus="yes">
        <source>%1 and %n more</source>
        <translation>
            <numerusform>%1 等另外 %n 行</numerusform>
        </translation>
    </message>
    <message>
        <source>Measurement database</source>
        <translation>测量数据库</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>退出</translation>
    </message>
    <message>
        <source>Load Data</source>
        <translation>调入数据</translation>
    </message>
    <message>
        <source>Load the saved data</source>
        <translation>调入已保存的数据</translation>
    </message>
    <message>
        <source>Delete Data</source>
        <translation>删除数据</translation>
    </message>
    <message>
        <source>Delete the selected data record</source>
        <translation>删除所选的数据记录</translation>
    </message>
    <message>
        <source>Dates from</source>
        <translation>日期从</translation>
    </message>
    <message>
        <source>to</source>
        <translation>至</translation>
    </message>
    <message>
        <source>Probe:</source>
        <translation>冲击装置：</translation>
    </message>
    <message>
        <source>Any</source>
        <translation>任意</translation>
    </message>
    <message>
        <source>Material:</source>
        <translation>材料：</translation>
    </message>
    <message>
        <source>Material %1</source>
        <translation>材料 %1</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <comment>strength material and its scale</comment>
        <translation>%1（%2）</translation>
    </message>
    <message>
        <source>Scale:</source>
        <translation>硬度制：</translation>
    </message>
    <message>
        <source>Text:</source>
        <translation>文字：</translation>
    </message>
    <message>
        <source>Groups whose part, lot, location, operator or note contains this text</source>
        <translation>零件、批号、位置、操作员或备注中含有此文字的测量组</translation>
    </message>
    <message>
        <source>ERROR</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>This group holds %1 values; only the first %2 have been loaded.</source>
        <translation>该测量组有 %1 个数值；只调入了前 %2 个。</translation>
    </message>
    <message>
        <source>The groups of rows %1 hold more than %2 values; only the first %2 of each have been loaded.</source>
        <translation>第 %1 行的测量组数值多于 %2 个；每组只调入了前 %2 个。</translation>
    </message>
    <message>
        <source>The buffer holds %1 groups: the groups of rows %2 have not been loaded.</source>
        <translation>缓冲区可容纳 %1 个测量组：第 %2 行的测量组未调入。</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>One measurement data record will be deleted.<byte value="xd"/>
Are you sure?</source>
        <translation>将删除一条测量数据记录。<byte value="xd"/>
确定吗？</translation>
    </message>
    <message>
        <source>Lot Report...</source>
        <translation>批次报告...</translation>
    </message>
    <message>
        <source>Report the selected groups as a lot</source>
        <translation>将所选测量组作为一个批次报告</translation>
    </message>
    <message numerus="yes">
        <source>  Reading the stored groups: %n so far...</source>
        <translation>
            <numerusform>  正在读取已存测量组：已读 %n 组...</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>  Groups listed: %n</source>
        <translation>
            <numerusform>  已列出测量组：%n</numerusform>
        </translation>
    </message>
    <message>
        <source>Export Excel...</source>
        <translation>导出 Excel...</translation>
    </message>
    <message>
        <source>Export the selected groups as an Excel workbook</source>
        <translation>将所选测量组导出为 Excel 工作簿</translation>
    </message>
    <message>
        <source>Groups of %1</source>
        <translation>%1 中的测量组</translation>
    </message>
    <message>
        <source>Groups for the comparison</source>
        <translation>用于对比的测量组</translation>
    </message>
    <message>
        <source>Add to Comparison</source>
        <translation>添加到对比</translation>
    </message>
    <message>
        <source>Add the selected groups to the comparison</source>
        <translation>将所选测量组添加到对比</translation>
    </message>
</context>
<context>
    <name>WorkbookExportCommand</name>
    <message>
        <source>The groups could not be written to %1.<byte value="xd"/>
%2</source>
        <translation>无法将测量组写入 %1。<byte value="xd"/>
%2</translation>
    </message>
    <message>
        <source>Groups of the buffer</source>
        <translation>缓冲区中的测量组</translation>
    </message>
    <message>
        <source>Export groups as an Excel workbook</source>
        <translation>将测量组导出为 Excel 工作簿</translation>
    </message>
    <message>
        <source>Excel workbooks (*.xlsx)</source>
        <translation>Excel 工作簿 (*.xlsx)</translation>
    </message>
    <message>
        <source>Quorval groups.xlsx</source>
        <translation>Quorval 测量组.xlsx</translation>
    </message>
    <message>
        <source>ERROR</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Export Excel workbook</source>
        <translation>导出 Excel 工作簿</translation>
    </message>
    <message>
        <source>There are no groups in the buffer to export.</source>
        <translation>缓冲区中没有可导出的测量组。</translation>
    </message>
</context>
<context>
    <name>WorkbookWriter</name>
    <message>
        <source>the sheet %1 could not be added</source>
        <translation>无法添加工作表 %1</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1（%2）</translation>
    </message>
    <message>
        <source>Group</source>
        <translation>组号</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>日期</translation>
    </message>
    <message>
        <source>Probe</source>
        <translation>冲击装置</translation>
    </message>
    <message>
        <source>Direction</source>
        <translation>冲击方向</translation>
    </message>
    <message>
        <source>Material</source>
        <translation>材料</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>硬度制</translation>
    </message>
    <message>
        <source>Readings</source>
        <translation>读数个数</translation>
    </message>
    <message>
        <source>With a result</source>
        <translation>有结果的读数</translation>
    </message>
    <message>
        <source>Mean</source>
        <translation>平均值</translation>
    </message>
    <message>
        <source>Standard deviation</source>
        <translation>标准差</translation>
    </message>
    <message>
        <source>Minimum</source>
        <translation>最小值</translation>
    </message>
    <message>
        <source>Maximum</source>
        <translation>最大值</translation>
    </message>
    <message>
        <source>Range</source>
        <translation>极差</translation>
    </message>
    <message>
        <source>Part</source>
        <translation>零件</translation>
    </message>
    <message>
        <source>Lot</source>
        <translation>批号</translation>
    </message>
    <message>
        <source>Location</source>
        <translation>位置</translation>
    </message>
    <message>
        <source>Operator</source>
        <translation>操作员</translation>
    </message>
    <message>
        <source>Note</source>
        <translation>备注</translation>
    </message>
    <message>
        <source>the rows of the sheet %1 could not be read back</source>
        <translation>无法读回工作表 %1 的行</translation>
    </message>
    <message>
        <source>There are no readings to sum up.</source>
        <translation>没有可统计的读数。</translation>
    </message>
    <message>
        <source>Groups</source>
        <translation>测量组数</translation>
    </message>
    <message>
        <source>Readings without a result</source>
        <translation>无结果的读数（不计入）</translation>
    </message>
    <message>
        <source>Lower limit</source>
        <translation>下限</translation>
    </message>
    <message>
        <source>Upper limit</source>
        <translation>上限</translation>
    </message>
    <message>
        <source>Readings outside the limits</source>
        <translation>超出限值的读数</translation>
    </message>
    <message>
        <source>Limits</source>
        <translation>限值</translation>
    </message>
    <message>
        <source>Verdict</source>
        <translation>判定</translation>
    </message>
    <message>
        <source>From</source>
        <translation>自</translation>
    </message>
    <message>
        <source>To</source>
        <translation>至</translation>
    </message>
    <message>
        <source>The first %1 of %2 groups: a sheet holds no more.</source>
        <translation>%2 个测量组中的前 %1 个：一个工作表容纳不下更多。</translation>
    </message>
    <message>
        <source>the workbook could not be made</source>
        <translation>无法创建工作簿</translation>
    </message>
    <message>
        <source>the workbook is not open</source>
        <translation>工作簿未打开</translation>
    </message>
    <message>
        <source>the temporary files beside the workbook could not be written</source>
        <translation>无法写入工作簿旁的临时文件</translation>
    </message>
    <message>
        <source>the workbook came out shorter than its rows: the disk may be full</source>
        <translation>写出的工作簿比其行短：磁盘可能已满</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>Companion program of the K4417 rebound hardness tester: writes test conditions,
downloads the instrument&apos;s file or receives groups live, shows, saves and prints them.</source>
        <translation>K4417 里氏硬度计的配套程序：写入测试条件，
下载仪器中的文件或实时接收测量组，显示、保存和打印测量数据。</translation>
    </message>
    <message>
        <source>Start a simulated instrument and offer its port in the port dialog, to try every command without an instrument.</source>
        <translation>启动模拟仪器，并在端口对话框中提供其端口，无需仪器即可试用每个命令。</translation>
    </message>
    <message>
        <source>Offer the serial device at &lt;path&gt; in the port dialog besides the ports the system lists (may be given more than once).</source>
        <translation>除系统列出的端口外，在端口对话框中提供位于 &lt;path&gt; 的串口设备（可多次给出）。</translation>
    </message>
    <message>
        <source>Convert with the curve file &lt;file&gt; instead of the per-user curves.csv.</source>
        <translation>用曲线文件 &lt;file&gt; 换算，而不用本用户的 curves.csv。</translation>
    </message>
    <message>
        <source>Run in the language &lt;code&gt;: en (English) or zh_CN (Simplified Chinese), instead of the one of Help &gt; Language or of the system.</source>
        <translation>使用语言 &lt;code&gt; 运行：en（英语）或 zh_CN（简体中文），而不用“帮助 &gt; 语言”中设置的语言或系统的语言。</translation>
    </message>
    <message>
        <source>Keep the groups in &lt;location&gt; for this run: a database file, or a PostgreSQL server&apos;s URL postgresql://USER@HOST[:PORT]/DBNAME (the password from PGPASSWORD or ~/.pgpass, or asked for once). Default: the one chosen with File &gt; Database..., else QV.mdb in the current directory.</source>
        <translation>本次运行将测量组保存在 &lt;location&gt;：数据库文件，或 PostgreSQL 服务器的 URL postgresql://USER@HOST[:PORT]/DBNAME（密码取自 PGPASSWORD 或 ~/.pgpass，或询问一次）。默认：用“文件 &gt; 数据库...”选择的数据库，否则为当前目录下的 QV.mdb。</translation>
    </message>
    <message>
        <source>Write every frame sent to and received from the instrument, with its time and task, and the port&apos;s errors into &lt;file&gt;.</source>
        <translation>将与仪器收发的每一帧及其时间和任务、以及串口的错误写入 &lt;file&gt;。</translation>
    </message>
    <message>
        <source>Cannot write the link log %1: %2</source>
        <translation>无法写入通讯日志 %1：%2</translation>
    </message>
    <message>
        <source>Writing the link log %1 failed: %2</source>
        <translation>写入通讯日志 %1 失败：%2</translation>
    </message>
</context>
</TS>
