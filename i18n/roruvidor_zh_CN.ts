<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>AiSafetySummary</name>
    <message>
        <source>AI Safety Summary</source>
        <translation>AI 安全摘要</translation>
    </message>
    <message>
        <source>Hide details</source>
        <translation>收起详情</translation>
    </message>
    <message>
        <source>Show details</source>
        <translation>展开详情</translation>
    </message>
</context>
<context>
    <name>AppAboutCard</name>
    <message>
        <source>Current version</source>
        <translation>当前版本</translation>
    </message>
    <message>
        <source>Check for updates</source>
        <translation>检查更新</translation>
    </message>
</context>
<context>
    <name>AppCommandLine</name>
    <message>
        <source>The backend to use, as HOST or HOST:PORT (over HTTPS). Also read from %1; built in: %2.</source>
        <extracomment>%1 is the name of an environment variable, %2 the backend built in.</extracomment>
        <translation>要使用的后端，格式为 HOST 或 HOST:PORT（通过 HTTPS）。也可从 %1 读取；内置：%2。</translation>
    </message>
    <message>
        <source>A PEM CA certificate trusted for the backend&apos;s host only. Also read from %1.</source>
        <extracomment>%1 is the name of an environment variable.</extracomment>
        <translation>仅对后端主机信任的 PEM CA 证书。也可从 %1 读取。</translation>
    </message>
    <message>
        <source>The backend must be a host name or address with an optional port, such as mail.example.org:8443.</source>
        <translation>后端必须是主机名或地址，可带端口，例如 mail.example.org:8443。</translation>
    </message>
    <message>
        <source>The backend&apos;s CA file cannot be read as a PEM certificate.</source>
        <translation>无法将后端的 CA 文件读取为 PEM 证书。</translation>
    </message>
    <message>
        <source>RoruvIdor is already running but does not answer.</source>
        <translation>RoruvIdor 已在运行，但没有响应。</translation>
    </message>
    <message>
        <source>A desktop e-mail client with security built in.</source>
        <translation>内置安全防护的桌面邮件客户端。</translation>
    </message>
    <message>
        <source>A mailto: address: opens the composer with its recipients, subject and body.</source>
        <translation>mailto: 地址：打开写邮件窗口，并填入其中的收件人、主题和正文。</translation>
    </message>
    <message>
        <source>Give at most one mailto: address.</source>
        <translation>最多只能提供一个 mailto: 地址。</translation>
    </message>
    <message>
        <source>The argument is not a valid mailto: address.</source>
        <translation>该参数不是有效的 mailto: 地址。</translation>
    </message>
</context>
<context>
    <name>AppLocalizations</name>
    <message>
        <source>The action could not be completed.</source>
        <translation>操作未能完成。</translation>
    </message>
    <message>
        <source>The message is too large to send: its attachments exceed 32 MB or your storage quota. Send large files with &quot;Large attachment&quot; as a secure link.</source>
        <translation>邮件过大，无法发送：附件超过 32 MB 或您的存储配额。请通过“大附件”以安全链接发送大文件。</translation>
    </message>
    <message>
        <source>Connected to RoruvIdor backend</source>
        <translation>已连接到 RoruvIdor 后端</translation>
    </message>
    <message>
        <source>Unable to sign in. Please verify the email account settings and server connectivity.</source>
        <translation>无法登录。请检查邮箱账户设置和服务器连接。</translation>
    </message>
    <message>
        <source>Unable to sign in: %1</source>
        <extracomment>%1 is the reason the backend gave.</extracomment>
        <translation>无法登录：%1</translation>
    </message>
    <message>
        <source>Message sent to %1</source>
        <extracomment>%1 is the recipient&apos;s address.</extracomment>
        <translation>邮件已发送给 %1</translation>
    </message>
    <message>
        <source>Unable to send email. Please check the SMTP host, port, username, and app-specific password.</source>
        <translation>无法发送邮件。请检查 SMTP 服务器、端口、用户名和应用专用密码/授权码。</translation>
    </message>
    <message>
        <source>Draft saved: %1</source>
        <extracomment>%1 is the draft&apos;s subject.</extracomment>
        <translation>草稿已保存：%1</translation>
    </message>
    <message>
        <source>Unable to save draft</source>
        <translation>无法保存草稿</translation>
    </message>
    <message>
        <source>Add a mail account before sending.</source>
        <translation>请先添加邮箱账户再发送。</translation>
    </message>
    <message>
        <source>Unable to load %1</source>
        <extracomment>%1 is a folder label such as &quot;Inbox&quot;, or a raw folder name; Chinese puts no space before it.</extracomment>
        <translation>无法加载%1</translation>
    </message>
    <message>
        <source>Unable to load settings dashboard</source>
        <translation>无法加载设置面板</translation>
    </message>
    <message>
        <source>Unable to load message detail</source>
        <translation>无法加载邮件详情</translation>
    </message>
    <message>
        <source>Reported by %1 users</source>
        <extracomment>%1 is the number of users who reported the message.</extracomment>
        <translation>已有 %1 位用户举报</translation>
    </message>
    <message>
        <source>File selection cancelled</source>
        <translation>已取消选择文件</translation>
    </message>
    <message>
        <source>Large attachments are limited to 1 GB</source>
        <translation>大附件最大支持 1 GB</translation>
    </message>
    <message>
        <source>Storage quota exceeded. Upgrade your plan or remove older files before uploading.</source>
        <translation>存储配额不足。请升级套餐或删除旧文件后再上传。</translation>
    </message>
    <message>
        <source>Unable to upload large attachment</source>
        <translation>无法上传大附件</translation>
    </message>
    <message>
        <source>Secure upload ready: %1 (%2)</source>
        <extracomment>%1 is the file name, %2 its size as text.</extracomment>
        <translation>安全上传已就绪：%1（%2）</translation>
    </message>
    <message>
        <source>Unable to add mail account</source>
        <translation>无法添加邮箱账户</translation>
    </message>
    <message>
        <source>Unable to add mail account: %1</source>
        <extracomment>%1 is the reason the backend gave.</extracomment>
        <translation>无法添加邮箱账户：%1</translation>
    </message>
    <message>
        <source>Removed account %1</source>
        <extracomment>%1 is the account&apos;s address.</extracomment>
        <translation>已移除账户 %1</translation>
    </message>
    <message>
        <source>Unable to delete account %1</source>
        <extracomment>%1 is the account&apos;s address.</extracomment>
        <translation>无法删除账户 %1</translation>
    </message>
    <message>
        <source>Synced %1: %2 scanned, %3 imported, %4 skipped</source>
        <extracomment>%1 is the account&apos;s address; %2, %3 and %4 are the counts of scanned, imported and skipped messages.</extracomment>
        <translation>已同步 %1：扫描 %2，导入 %3，跳过 %4</translation>
    </message>
    <message>
        <source>Unable to sync %1</source>
        <extracomment>%1 is the account&apos;s address.</extracomment>
        <translation>无法同步 %1</translation>
    </message>
    <message>
        <source>Subscription upgraded to %1</source>
        <extracomment>%1 is the plan&apos;s name.</extracomment>
        <translation>订阅已升级为 %1</translation>
    </message>
    <message>
        <source>Unable to upgrade subscription</source>
        <translation>无法升级订阅</translation>
    </message>
    <message>
        <source>Domain and company name are required</source>
        <translation>域名和企业名称不能为空</translation>
    </message>
    <message>
        <source>Trusted domain saved: %1</source>
        <translation>已保存可信域名：%1</translation>
    </message>
    <message>
        <source>Trusted domain removed: %1</source>
        <translation>已移除可信域名：%1</translation>
    </message>
    <message>
        <source>Unable to save trusted domain</source>
        <translation>无法保存可信域名</translation>
    </message>
    <message>
        <source>Unable to remove trusted domain</source>
        <translation>无法移除可信域名</translation>
    </message>
    <message>
        <source>Verified company saved: %1</source>
        <translation>已保存认证企业：%1</translation>
    </message>
    <message>
        <source>Verified company removed: %1</source>
        <translation>已移除认证企业：%1</translation>
    </message>
    <message>
        <source>Unable to save verified company</source>
        <translation>无法保存认证企业</translation>
    </message>
    <message>
        <source>Unable to remove verified company</source>
        <translation>无法移除认证企业</translation>
    </message>
    <message>
        <source>Download prepared: %1</source>
        <translation>下载已准备好：%1</translation>
    </message>
    <message>
        <source>Unable to download file</source>
        <translation>无法下载文件</translation>
    </message>
    <message>
        <source>Deleted storage file: %1</source>
        <translation>已删除存储文件：%1</translation>
    </message>
    <message>
        <source>Unable to delete storage file</source>
        <translation>无法删除存储文件</translation>
    </message>
    <message>
        <source>You are already up to date: %1</source>
        <extracomment>%1 is the version number.</extracomment>
        <translation>已是最新版本：%1</translation>
    </message>
    <message>
        <source>Unable to check for updates</source>
        <translation>无法检查更新</translation>
    </message>
    <message>
        <source>All inboxes</source>
        <translation>所有收件箱</translation>
    </message>
    <message>
        <source>Inbox</source>
        <translation>收件箱</translation>
    </message>
    <message>
        <source>Sent</source>
        <translation>已发送</translation>
    </message>
    <message>
        <source>Drafts</source>
        <translation>草稿</translation>
    </message>
    <message>
        <source>Spam</source>
        <translation>垃圾邮件</translation>
    </message>
    <message>
        <source>Archive</source>
        <translation>归档</translation>
    </message>
    <message>
        <source>Trash</source>
        <translation>废纸篓</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>All</source>
        <translation>全部</translation>
    </message>
    <message>
        <source>High Risk</source>
        <translation>高风险</translation>
    </message>
    <message>
        <source>Verified</source>
        <translation>已认证</translation>
    </message>
    <message>
        <source>Attachments</source>
        <translation>附件</translation>
    </message>
    <message>
        <source>Light</source>
        <translation>浅色</translation>
    </message>
    <message>
        <source>Dark</source>
        <translation>深色</translation>
    </message>
    <message>
        <source>System</source>
        <translation>系统</translation>
    </message>
    <message>
        <source>Upload cancelled: %1</source>
        <extracomment>%1 is the file&apos;s name.</extracomment>
        <translation>已取消上传：%1</translation>
    </message>
</context>
<context>
    <name>AttachmentPanel</name>
    <message>
        <source>Attachments</source>
        <translation>附件</translation>
    </message>
    <message>
        <source>%1 attachments</source>
        <translation>%1 个附件</translation>
    </message>
</context>
<context>
    <name>AttachmentPreviewCard</name>
    <message>
        <source>Attachment preview</source>
        <translation>附件预览</translation>
    </message>
    <message>
        <source>PDF safe preview</source>
        <translation>PDF 安全预览</translation>
    </message>
    <message>
        <source>Image preview</source>
        <translation>图片预览</translation>
    </message>
    <message>
        <source>Text preview</source>
        <translation>文本预览</translation>
    </message>
    <message>
        <source>Document preview</source>
        <translation>文档预览</translation>
    </message>
    <message>
        <source>Archive inspection</source>
        <translation>压缩包检查</translation>
    </message>
    <message>
        <source>Download required</source>
        <translation>需要下载</translation>
    </message>
    <message>
        <source>Open a sandboxed preview before downloading. External links and scripts stay disabled.</source>
        <translation>下载前可先打开沙箱预览，外部链接和脚本会保持禁用。</translation>
    </message>
    <message>
        <source>Image files can be previewed inline after secure download metadata is checked.</source>
        <translation>图片文件会在检查安全下载元数据后以内联方式预览。</translation>
    </message>
    <message>
        <source>Plain text, CSV, and logs can be previewed as readable text without launching another app.</source>
        <translation>纯文本、CSV 和日志可直接以可读文本预览，无需启动其他应用。</translation>
    </message>
    <message>
        <source>Office files are treated as potentially active content. Preview metadata first and download only if trusted.</source>
        <translation>Office 文件可能包含活动内容。请先预览元数据，确认可信后再下载。</translation>
    </message>
    <message>
        <source>Archive contents should be inspected before extraction. Avoid opening executable files from unknown senders.</source>
        <translation>解压前应先检查压缩包内容，避免打开未知发件人的可执行文件。</translation>
    </message>
    <message>
        <source>This file type does not have an inline preview yet. Download only if you trust the sender.</source>
        <translation>这种文件类型暂不支持内联预览。仅在信任发件人时下载。</translation>
    </message>
</context>
<context>
    <name>AttachmentTile</name>
    <message>
        <source>Preview available</source>
        <translation>可预览</translation>
    </message>
    <message>
        <source>Preview not available</source>
        <translation>暂不支持预览</translation>
    </message>
    <message>
        <source>Close preview</source>
        <translation>关闭预览</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>预览</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>下载</translation>
    </message>
</context>
<context>
    <name>AuditLogPanel</name>
    <message>
        <source>Filter audit records by action or email</source>
        <translation>按 action 或邮箱筛选审计记录</translation>
    </message>
    <message>
        <source>Action</source>
        <translation>操作类型</translation>
    </message>
    <message>
        <source>User email</source>
        <translation>用户邮箱</translation>
    </message>
    <message>
        <source>Apply filter</source>
        <translation>应用筛选</translation>
    </message>
    <message>
        <source>Clear filter</source>
        <translation>清除筛选</translation>
    </message>
    <message>
        <source>No matching audit events.</source>
        <translation>暂无匹配的审计事件。</translation>
    </message>
</context>
<context>
    <name>BlockedPlaceholder</name>
    <message>
        <source>Remote image blocked</source>
        <translation>已阻止远程图片</translation>
    </message>
    <message>
        <source>Remote image unavailable</source>
        <translation>远程图片暂不可用</translation>
    </message>
    <message>
        <source>RoruvIdor stopped this image from loading automatically: </source>
        <translation>RoruvIdor 已阻止这张图片自动加载：</translation>
    </message>
    <message>
        <source>RoruvIdor could not load this image safely: </source>
        <translation>RoruvIdor 无法安全加载这张图片：</translation>
    </message>
    <message>
        <source>Pictures of risky messages stay blocked until you load them.</source>
        <translation>高风险邮件中的图片会一直保持阻止，直到你手动加载。</translation>
    </message>
    <message>
        <source>Load image</source>
        <translation>加载图片</translation>
    </message>
</context>
<context>
    <name>CollapsedInsightsRail</name>
    <message>
        <source>Security insights</source>
        <translation>安全洞察</translation>
    </message>
</context>
<context>
    <name>CompactTrustRow</name>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
</context>
<context>
    <name>ComposeActions</name>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Save draft</source>
        <translation>保存草稿</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>发送</translation>
    </message>
</context>
<context>
    <name>ComposeDialog</name>
    <message>
        <source>Compose message</source>
        <translation>写邮件</translation>
    </message>
</context>
<context>
    <name>ComposeForm</name>
    <message>
        <source>To</source>
        <translation>收件人</translation>
    </message>
    <message>
        <source>Enter a recipient to send.</source>
        <translation>请输入收件人后再发送。</translation>
    </message>
    <message>
        <source>Subject</source>
        <translation>主题</translation>
    </message>
    <message>
        <source>Secure attachment links</source>
        <translation>安全附件链接</translation>
    </message>
    <message>
        <source>Insert link</source>
        <translation>插入链接</translation>
    </message>
    <message>
        <source>Message body</source>
        <translation>邮件正文</translation>
    </message>
    <message>
        <source>Write a message before sending.</source>
        <translation>请先填写邮件内容再发送。</translation>
    </message>
    <message>
        <source>Add a subject, message, or attachment before saving.</source>
        <translation>请填写主题、正文或添加附件后再保存草稿。</translation>
    </message>
    <message>
        <source>Attachments</source>
        <translation>附件</translation>
    </message>
    <message>
        <source>Analyze risk</source>
        <translation>分析风险</translation>
    </message>
    <message>
        <source>%1 does not fit in one message with the other attachments (32 MB at most, Base64 included). Send it with &quot;Large attachment&quot; as a secure link.</source>
        <translation>%1 与其他附件一起无法放入一封邮件（最多 32 MB，含 Base64 编码）。请通过“大附件”以安全链接发送。</translation>
    </message>
    <message>
        <source>The attachments are too large for one message (32 MB at most, Base64 included). Send large files with &quot;Large attachment&quot; as a secure link.</source>
        <translation>附件过大，无法放入一封邮件（最多 32 MB，含 Base64 编码）。请通过“大附件”以安全链接发送大文件。</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Unable to analyze this draft</source>
        <translation>无法分析这封草稿</translation>
    </message>
    <message>
        <source>Compose risk preview</source>
        <translation>写信风险预检</translation>
    </message>
    <message>
        <source>Spam score</source>
        <translation>垃圾邮件评分</translation>
    </message>
    <message>
        <source>Trust score</source>
        <translation>可信评分</translation>
    </message>
</context>
<context>
    <name>ComposerWindow</name>
    <message>
        <source>%1 - RoruvIdor</source>
        <translation>%1 - RoruvIdor</translation>
    </message>
    <message>
        <source>Compose message</source>
        <translation>写邮件</translation>
    </message>
</context>
<context>
    <name>DashboardGrid</name>
    <message>
        <source>Users</source>
        <translation>用户</translation>
    </message>
    <message>
        <source>Mail accounts</source>
        <translation>邮箱账户</translation>
    </message>
    <message>
        <source>Emails</source>
        <translation>邮件</translation>
    </message>
    <message>
        <source>Scam reports</source>
        <translation>诈骗举报</translation>
    </message>
    <message>
        <source>Storage files</source>
        <translation>存储文件</translation>
    </message>
    <message>
        <source>Audit events</source>
        <translation>审计事件</translation>
    </message>
</context>
<context>
    <name>ForwardDialog</name>
    <message>
        <source>Forward</source>
        <translation>转发</translation>
    </message>
    <message>
        <source>Please inspect this suspicious message.</source>
        <translation>请帮忙检查这封可疑邮件。</translation>
    </message>
    <message>
        <source>To</source>
        <translation>收件人</translation>
    </message>
    <message>
        <source>Message body</source>
        <translation>邮件正文</translation>
    </message>
</context>
<context>
    <name>InsightsResizeHandle</name>
    <message>
        <source>Resize security insights</source>
        <translation>调整安全洞察宽度</translation>
    </message>
</context>
<context>
    <name>KeyboardShortcuts</name>
    <message>
        <source>Open the message in a new window</source>
        <translation>在新窗口中打开邮件</translation>
    </message>
    <message>
        <source>Compose</source>
        <translation>写邮件</translation>
    </message>
    <message>
        <source>Search the mailbox</source>
        <translation>搜索邮箱</translation>
    </message>
    <message>
        <source>Reload the folder</source>
        <translation>重新加载文件夹</translation>
    </message>
    <message>
        <source>Delete the selected message</source>
        <translation>删除所选邮件</translation>
    </message>
    <message>
        <source>Reply</source>
        <translation>回复</translation>
    </message>
    <message>
        <source>Reply all</source>
        <translation>回复全部</translation>
    </message>
    <message>
        <source>Forward</source>
        <translation>转发</translation>
    </message>
    <message>
        <source>Previous message</source>
        <translation>上一封邮件</translation>
    </message>
    <message>
        <source>Next message</source>
        <translation>下一封邮件</translation>
    </message>
    <message>
        <source>Ten messages up</source>
        <translation>向上十封邮件</translation>
    </message>
    <message>
        <source>Ten messages down</source>
        <translation>向下十封邮件</translation>
    </message>
    <message>
        <source>First message</source>
        <translation>第一封邮件</translation>
    </message>
    <message>
        <source>Last message</source>
        <translation>最后一封邮件</translation>
    </message>
    <message>
        <source>Close a dialog, leave the message on a phone</source>
        <translation>关闭对话框；在手机布局中退出邮件详情</translation>
    </message>
    <message>
        <source>Show this help</source>
        <translation>显示此帮助</translation>
    </message>
</context>
<context>
    <name>LanguageToggle</name>
    <message>
        <source>English</source>
        <translation>英文</translation>
    </message>
</context>
<context>
    <name>LinkConfirmDialog</name>
    <message>
        <source>Open external link?</source>
        <translation>打开外部链接？</translation>
    </message>
    <message>
        <source>This link opens outside RoruvIdor: </source>
        <translation>这个链接会离开 RoruvIdor 打开：</translation>
    </message>
    <message>
        <source>Goes to: %1</source>
        <translation>实际前往：%1</translation>
    </message>
    <message>
        <source>This address uses international characters. Such addresses can imitate other sites.</source>
        <translation>该地址使用了国际化字符，这类地址可能冒充其他网站。</translation>
    </message>
    <message>
        <source>Its name mixes letters of different alphabets, a common trick of lookalike sites.</source>
        <translation>该域名混用了不同字母表的字符，这是仿冒网站的常见手法。</translation>
    </message>
    <message>
        <source>Open link</source>
        <translation>打开链接</translation>
    </message>
</context>
<context>
    <name>LoginBrandPanel</name>
    <message>
        <source>A calmer inbox with security built in.</source>
        <translation>邮件更安心，风险更透明。</translation>
    </message>
    <message>
        <source>AI risk analysis, verified senders, and community reports give you clarity before you act.</source>
        <translation>AI 风险分析、可信发件人和社区举报，在你打开邮件之前给出清晰判断。</translation>
    </message>
    <message>
        <source>AI Scam Detection</source>
        <translation>AI 诈骗检测</translation>
    </message>
    <message>
        <source>Explainable risk summaries flag suspicious urgency, lookalike domains, and credential requests.</source>
        <translation>用可解释的风险摘要识别紧急话术、相似域名和凭据索取。</translation>
    </message>
    <message>
        <source>Verified Senders</source>
        <translation>认证发件人</translation>
    </message>
    <message>
        <source>Trusted company profiles and domain reputation help separate legitimate mail from impersonation.</source>
        <translation>认证企业档案和域名信誉帮助区分真实邮件与品牌仿冒。</translation>
    </message>
    <message>
        <source>Community Reports</source>
        <translation>社区举报</translation>
    </message>
    <message>
        <source>User reports refresh sender reputation and make repeated fraud patterns visible.</source>
        <translation>用户举报会刷新发件人信誉，让重复诈骗模式更早显现。</translation>
    </message>
</context>
<context>
    <name>LoginModeTabs</name>
    <message>
        <source>Password</source>
        <translation>账号密码</translation>
    </message>
    <message>
        <source>Provider</source>
        <translation>服务商登录</translation>
    </message>
</context>
<context>
    <name>LoginPage</name>
    <message>
        <source>Sign in with app password or authorization code</source>
        <translation>使用应用密码或授权码登录</translation>
    </message>
    <message>
        <source>Sign in with email and password, or switch to provider sign-in for official authorization.</source>
        <translation>使用邮箱账号密码登录，或切换到服务商登录后前往官方页面授权。</translation>
    </message>
</context>
<context>
    <name>MailActions</name>
    <message>
        <source>Reply</source>
        <translation>回复</translation>
    </message>
    <message>
        <source>Reply all</source>
        <translation>回复全部</translation>
    </message>
    <message>
        <source>Forward</source>
        <translation>转发</translation>
    </message>
    <message>
        <source>Archive</source>
        <translation>归档</translation>
    </message>
    <message>
        <source>Inbox</source>
        <translation>收件箱</translation>
    </message>
    <message>
        <source>Spam</source>
        <translation>垃圾邮件</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Report Scam</source>
        <translation>举报诈骗</translation>
    </message>
</context>
<context>
    <name>MailBodyDialog</name>
    <message>
        <source>Message body</source>
        <translation>邮件正文</translation>
    </message>
</context>
<context>
    <name>MailDetail</name>
    <message>
        <source>Reply all</source>
        <translation>回复全部</translation>
    </message>
    <message>
        <source>Reply</source>
        <translation>回复</translation>
    </message>
    <message>
        <source>Looping everyone in securely from RoruvIdor.</source>
        <translation>我会把大家同步进来，并通过 RoruvIdor 安全处理。</translation>
    </message>
    <message>
        <source>Thanks, I will verify this safely in RoruvIdor.</source>
        <translation>谢谢，我会通过 RoruvIdor 安全核验这封邮件。</translation>
    </message>
    <message>
        <source>Please inspect this suspicious message.</source>
        <translation>请帮忙检查这封可疑邮件。</translation>
    </message>
</context>
<context>
    <name>MailList</name>
    <message>
        <source>Compose</source>
        <translation>写邮件</translation>
    </message>
    <message>
        <source>Search sender, subject, risk</source>
        <translation>搜索发件人、主题、风险</translation>
    </message>
    <message>
        <source>Clear search</source>
        <translation>清除搜索</translation>
    </message>
    <message>
        <source>Load more</source>
        <translation>加载更多</translation>
    </message>
</context>
<context>
    <name>MailRowSentence</name>
    <message>
        <source>%1.</source>
        <translation>%1。</translation>
    </message>
    <message>
        <source>Unread.</source>
        <translation>未读。</translation>
    </message>
    <message>
        <source>From %1.</source>
        <translation>发件人：%1。</translation>
    </message>
    <message>
        <source>High risk.</source>
        <translation>高风险。</translation>
    </message>
    <message>
        <source>Gold verified sender.</source>
        <translation>金标认证发件人。</translation>
    </message>
    <message>
        <source>Verified sender.</source>
        <translation>已认证发件人。</translation>
    </message>
    <message>
        <source>Has attachments.</source>
        <translation>有附件。</translation>
    </message>
    <message>
        <source>Received %1.</source>
        <translation>接收时间 %1。</translation>
    </message>
</context>
<context>
    <name>MailToolbar</name>
    <message>
        <source>Inbox</source>
        <translation>收件箱</translation>
    </message>
    <message>
        <source>Archive</source>
        <translation>归档</translation>
    </message>
    <message>
        <source>Spam</source>
        <translation>垃圾邮件</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
</context>
<context>
    <name>MailboxEmptyState</name>
    <message>
        <source>Nothing matches this filter</source>
        <translation>没有符合此筛选的邮件</translation>
    </message>
    <message>
        <source>No matching messages</source>
        <translation>没有匹配的邮件</translation>
    </message>
    <message>
        <source>No messages here yet.</source>
        <translation>这里还没有邮件。</translation>
    </message>
    <message>
        <source>Show all messages or choose a different security filter.</source>
        <translation>显示全部邮件，或选择其他安全筛选条件。</translation>
    </message>
    <message>
        <source>Clear the search or try another sender, subject, or risk term.</source>
        <translation>清除搜索，或尝试其他发件人、主题或风险关键词。</translation>
    </message>
    <message>
        <source>New mail will appear here as soon as this folder syncs.</source>
        <translation>此文件夹同步后，新邮件会显示在这里。</translation>
    </message>
    <message>
        <source>Clear search</source>
        <translation>清除搜索</translation>
    </message>
    <message>
        <source>Show all messages</source>
        <translation>显示全部邮件</translation>
    </message>
</context>
<context>
    <name>MailboxFilterBar</name>
    <message>
        <source>Security filters</source>
        <translation>安全筛选</translation>
    </message>
    <message>
        <source>Filter the current mailbox by risk, verified sender status, or messages with attachments.</source>
        <translation>按风险、已认证发件人或包含附件的邮件筛选当前邮箱。</translation>
    </message>
</context>
<context>
    <name>MessageContextMenu</name>
    <message>
        <source>Open in new window</source>
        <translation>在新窗口中打开</translation>
    </message>
    <message>
        <source>Unread</source>
        <translation>未读</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>已读</translation>
    </message>
    <message>
        <source>Archive</source>
        <translation>归档</translation>
    </message>
    <message>
        <source>Spam</source>
        <translation>垃圾邮件</translation>
    </message>
    <message>
        <source>Inbox</source>
        <translation>收件箱</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
</context>
<context>
    <name>MessageMoreMenu</name>
    <message>
        <source>Unread</source>
        <translation>未读</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>已读</translation>
    </message>
</context>
<context>
    <name>MessageTile</name>
    <message>
        <source>Potential Brand Impersonation</source>
        <translation>疑似品牌仿冒</translation>
    </message>
    <message>
        <source>Gold verified sender</source>
        <translation>金标认证发件人</translation>
    </message>
    <message>
        <source>Verified by RoruvIdor</source>
        <translation>RoruvIdor 已认证</translation>
    </message>
    <message>
        <source>Attachments</source>
        <translation>附件</translation>
    </message>
</context>
<context>
    <name>MessageWindow</name>
    <message>
        <source>%1 - RoruvIdor</source>
        <translation>%1 - RoruvIdor</translation>
    </message>
    <message>
        <source>This message was deleted. Its window closes.</source>
        <translation>此邮件已被删除，其窗口即将关闭。</translation>
    </message>
    <message>
        <source>This message could not be loaded.</source>
        <translation>无法加载此邮件。</translation>
    </message>
</context>
<context>
    <name>MobileMailbox</name>
    <message>
        <source>Inbox</source>
        <translation>收件箱</translation>
    </message>
    <message>
        <source>Sent</source>
        <translation>已发送</translation>
    </message>
    <message>
        <source>Drafts</source>
        <translation>草稿</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>设置</translation>
    </message>
</context>
<context>
    <name>MobileTopBar</name>
    <message>
        <source>Back</source>
        <translation>返回</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>邮件详情</translation>
    </message>
    <message>
        <source>Large attachment</source>
        <translation>大附件</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Refreshing mailbox...</source>
        <translation>正在刷新邮箱...</translation>
    </message>
</context>
<context>
    <name>NoSelectedMessageState</name>
    <message>
        <source>Select a message</source>
        <translation>选择一封邮件</translation>
    </message>
    <message>
        <source>Choose a message from the list to read it here.</source>
        <translation>从列表中选择邮件后，会在这里阅读。</translation>
    </message>
</context>
<context>
    <name>NotificationPanel</name>
    <message>
        <source>No security notifications yet.</source>
        <translation>暂无安全通知。</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>已读</translation>
    </message>
    <message>
        <source>Mark read</source>
        <translation>标记已读</translation>
    </message>
</context>
<context>
    <name>OAuthProviderButton</name>
    <message>
        <source>Open official sign-in page</source>
        <translation>打开官方登录页</translation>
    </message>
</context>
<context>
    <name>OAuthProviderDialog</name>
    <message>
        <source>Add account</source>
        <translation>添加账户</translation>
    </message>
    <message>
        <source>Choose a mailbox provider, then sign in and authorize on the official page.</source>
        <translation>选择邮箱服务商，在官方登录页使用邮箱账号和密码登录并授权。</translation>
    </message>
</context>
<context>
    <name>PasswordSignInFields</name>
    <message>
        <source>Name</source>
        <translation>姓名</translation>
    </message>
    <message>
        <source>Email address</source>
        <translation>邮箱地址</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>密码</translation>
    </message>
    <message>
        <source>Show password</source>
        <translation>显示密码</translation>
    </message>
    <message>
        <source>Create account</source>
        <translation>注册并登录</translation>
    </message>
    <message>
        <source>Sign in</source>
        <translation>登录</translation>
    </message>
    <message>
        <source>Already have an account? Sign in</source>
        <translation>已有账号？去登录</translation>
    </message>
    <message>
        <source>Create an email account</source>
        <translation>注册邮箱账号</translation>
    </message>
</context>
<context>
    <name>PlanChip</name>
    <message>
        <source>Upgrade</source>
        <translation>升级</translation>
    </message>
</context>
<context>
    <name>PreferencesPanel</name>
    <message>
        <source>Language</source>
        <translation>语言</translation>
    </message>
    <message>
        <source>Theme</source>
        <translation>主题</translation>
    </message>
    <message>
        <source>Security Preferences</source>
        <translation>安全偏好</translation>
    </message>
    <message>
        <source>Block remote images</source>
        <translation>阻止远程图片</translation>
    </message>
    <message>
        <source>Keep external tracking pixels from loading automatically.</source>
        <translation>防止外部追踪像素自动加载。</translation>
    </message>
    <message>
        <source>Confirm external links</source>
        <translation>打开外部链接前确认</translation>
    </message>
    <message>
        <source>Ask before opening links outside RoruvIdor.</source>
        <translation>离开 RoruvIdor 打开链接前先询问。</translation>
    </message>
</context>
<context>
    <name>ProtectedContentBanner</name>
    <message>
        <source>Potential Brand Impersonation</source>
        <translation>疑似品牌仿冒</translation>
    </message>
    <message>
        <source>Secure mailbox</source>
        <translation>安全邮箱</translation>
    </message>
</context>
<context>
    <name>ProtectionStatusCard</name>
    <message>
        <source>Protection Active</source>
        <translation>防护已开启</translation>
    </message>
    <message>
        <source>AI scam detection, sender trust, and attachment safeguards are running.</source>
        <translation>AI 诈骗检测、发件人信誉和附件防护正在运行。</translation>
    </message>
    <message>
        <source>Safe signals</source>
        <translation>安全信号</translation>
    </message>
    <message>
        <source>Notifications</source>
        <translation>通知</translation>
    </message>
    <message>
        <source>Storage quota</source>
        <translation>存储额度</translation>
    </message>
    <message>
        <source>Security mode</source>
        <translation>安全模式</translation>
    </message>
    <message>
        <source>Demo</source>
        <translation>演示</translation>
    </message>
    <message>
        <source>Live</source>
        <translation>在线</translation>
    </message>
</context>
<context>
    <name>ProviderApprovalCode</name>
    <message>
        <source>Waiting for your approval on the provider&apos;s page.</source>
        <translation>正在等待你在服务商页面上授权。</translation>
    </message>
    <message>
        <source>Code of this request</source>
        <translation>此请求的代码</translation>
    </message>
    <message>
        <source>Code of this request: %1</source>
        <translation>此请求的代码：%1</translation>
    </message>
    <message>
        <source>Only approve a request you have just started yourself.</source>
        <translation>只同意你自己刚刚发起的请求。</translation>
    </message>
    <message>
        <source>Stop waiting</source>
        <translation>停止等待</translation>
    </message>
</context>
<context>
    <name>ProviderSignInFields</name>
    <message>
        <source>Choose provider</source>
        <translation>选择邮箱服务商</translation>
    </message>
</context>
<context>
    <name>QFileDialog</name>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
</context>
<context>
    <name>QPlatformTheme</name>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>QShortcut</name>
    <message>
        <source>Menu</source>
        <translation>菜单</translation>
    </message>
</context>
<context>
    <name>ReportEvidencePanel</name>
    <message>
        <source>Confirm report</source>
        <translation>确认举报</translation>
    </message>
    <message>
        <source>Dismiss report</source>
        <translation>驳回举报</translation>
    </message>
</context>
<context>
    <name>ReputationBar</name>
    <message>
        <source>%1/100 · %2 reports</source>
        <translation>%1/100 · %2 次举报</translation>
    </message>
</context>
<context>
    <name>ReputationPill</name>
    <message>
        <source>%1 reports</source>
        <translation>%1 次举报</translation>
    </message>
</context>
<context>
    <name>RiskBucketPanel</name>
    <message>
        <source>Total reports</source>
        <translation>举报总数</translation>
    </message>
</context>
<context>
    <name>SafetyReasons</name>
    <message>
        <source>AI Analysis</source>
        <translation>AI 分析</translation>
    </message>
    <message>
        <source>AI analysis is running in the background. Results will update automatically.</source>
        <translation>AI 正在后台分析，完成后会自动更新结果。</translation>
    </message>
</context>
<context>
    <name>SafetyScore</name>
    <message>
        <source>Scam score</source>
        <translation>诈骗评分</translation>
    </message>
</context>
<context>
    <name>ScamReportDialog</name>
    <message>
        <source>Report Scam</source>
        <translation>举报诈骗</translation>
    </message>
    <message>
        <source>Suspicious sender, urgency language, or risky links</source>
        <translation>可疑发件人、紧急话术或高风险链接</translation>
    </message>
    <message>
        <source>Reason</source>
        <translation>举报原因</translation>
    </message>
    <message>
        <source>Evidence</source>
        <translation>举报证据</translation>
    </message>
    <message>
        <source>Paste headers, links, or notes that help reviewers.</source>
        <translation>粘贴邮件头、链接或帮助审核的备注。</translation>
    </message>
</context>
<context>
    <name>SecurityInsightsPanel</name>
    <message>
        <source>Security insights</source>
        <translation>安全洞察</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>A live trust cockpit for the selected mailbox.</source>
        <translation>为当前邮箱实时展示可信状态。</translation>
    </message>
    <message>
        <source>AI Risk</source>
        <translation>AI 风险</translation>
    </message>
    <message>
        <source>Monitoring</source>
        <translation>监控中</translation>
    </message>
    <message>
        <source>Sender verification</source>
        <translation>发件人认证</translation>
    </message>
    <message>
        <source>Sender Verified</source>
        <translation>发件人已认证</translation>
    </message>
    <message>
        <source>Potential Brand Impersonation</source>
        <translation>疑似品牌仿冒</translation>
    </message>
    <message>
        <source>Secure mailbox</source>
        <translation>安全邮箱</translation>
    </message>
    <message>
        <source>Secure Attachments</source>
        <translation>安全附件</translation>
    </message>
    <message>
        <source>Preview available</source>
        <translation>可预览</translation>
    </message>
    <message>
        <source>Notifications</source>
        <translation>通知</translation>
    </message>
    <message>
        <source>Security Notifications</source>
        <translation>安全通知</translation>
    </message>
    <message>
        <source>Storage Shield</source>
        <translation>存储防护</translation>
    </message>
    <message>
        <source>Storage quota</source>
        <translation>存储额度</translation>
    </message>
    <message>
        <source>Reputation records</source>
        <translation>信誉记录</translation>
    </message>
    <message>
        <source>Sender reputation</source>
        <translation>发件人信誉</translation>
    </message>
    <message>
        <source>Domain reputation</source>
        <translation>域名信誉</translation>
    </message>
</context>
<context>
    <name>SecurityOperationsOverview</name>
    <message>
        <source>Security Operations</source>
        <translation>安全运营中心</translation>
    </message>
    <message>
        <source>Monitor reports, verified senders, trusted domains, and storage posture from one control center.</source>
        <translation>集中监控举报、认证发件人、可信域名和存储防护状态。</translation>
    </message>
    <message>
        <source>Operations healthy</source>
        <translation>运营状态良好</translation>
    </message>
    <message>
        <source>Backend health</source>
        <translation>后端健康</translation>
    </message>
    <message>
        <source>Rate limit</source>
        <translation>限流</translation>
    </message>
    <message>
        <source>Uptime</source>
        <translation>运行时长</translation>
    </message>
    <message>
        <source>Memory</source>
        <translation>内存</translation>
    </message>
    <message>
        <source>Threads</source>
        <translation>线程</translation>
    </message>
    <message>
        <source>Processors</source>
        <translation>处理器</translation>
    </message>
    <message>
        <source>Scam reports</source>
        <translation>诈骗举报</translation>
    </message>
    <message>
        <source>Verified Senders</source>
        <translation>认证发件人</translation>
    </message>
    <message>
        <source>Trusted domains</source>
        <translation>可信域名</translation>
    </message>
    <message>
        <source>Notifications</source>
        <translation>通知</translation>
    </message>
    <message>
        <source>Risk Buckets</source>
        <translation>风险分布</translation>
    </message>
    <message>
        <source>Storage Shield</source>
        <translation>存储防护</translation>
    </message>
    <message>
        <source>Reputation records</source>
        <translation>信誉记录</translation>
    </message>
</context>
<context>
    <name>SecurityRules</name>
    <message>
        <source>Low risk</source>
        <translation>低风险</translation>
    </message>
    <message>
        <source>Critical risk</source>
        <translation>严重风险</translation>
    </message>
    <message>
        <source>High risk</source>
        <translation>高风险</translation>
    </message>
    <message>
        <source>Medium risk</source>
        <translation>中风险</translation>
    </message>
    <message>
        <source>%1, scam score %2 of 100</source>
        <extracomment>Read out for the risk badge; %1 is the risk level in words, %2 the scam score.</extracomment>
        <translation>%1，诈骗评分 %2（满分 100）</translation>
    </message>
</context>
<context>
    <name>SenderHeader</name>
    <message>
        <source>To</source>
        <translation>收件人</translation>
    </message>
    <message>
        <source>Unread</source>
        <translation>未读</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>已读</translation>
    </message>
    <message>
        <source>Reply</source>
        <translation>回复</translation>
    </message>
    <message>
        <source>Forward</source>
        <translation>转发</translation>
    </message>
</context>
<context>
    <name>SenderVerificationPanel</name>
    <message>
        <source>Potential Brand Impersonation</source>
        <translation>疑似品牌仿冒</translation>
    </message>
    <message>
        <source>Gold verified sender</source>
        <translation>金标认证发件人</translation>
    </message>
    <message>
        <source>Verified by RoruvIdor</source>
        <translation>RoruvIdor 已认证</translation>
    </message>
    <message>
        <source>Security mode</source>
        <translation>安全模式</translation>
    </message>
    <message>
        <source>This message resembles a known brand but uses an untrusted or lookalike domain.</source>
        <translation>这封邮件疑似冒充知名品牌，但使用了不可信或相似域名。</translation>
    </message>
    <message>
        <source>This sender matches a verified company domain with high reputation and no community scam reports.</source>
        <translation>该发件人与认证企业域名匹配，域名信誉较高且暂无社区诈骗举报。</translation>
    </message>
    <message>
        <source>Domain and sender reputation match a verified company profile.</source>
        <translation>域名和发件人信誉已匹配认证企业档案。</translation>
    </message>
    <message>
        <source>RoruvIdor could not verify this sender. Confirm through a trusted channel before acting.</source>
        <translation>RoruvIdor 尚未认证该发件人。操作前请通过可信渠道确认。</translation>
    </message>
    <message>
        <source>Sender verification</source>
        <translation>发件人认证</translation>
    </message>
    <message>
        <source>Sender reputation</source>
        <translation>发件人信誉</translation>
    </message>
    <message>
        <source>Domain reputation</source>
        <translation>域名信誉</translation>
    </message>
</context>
<context>
    <name>SettingsPanel</name>
    <message>
        <source>Sign out</source>
        <translation>退出登录</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>移除</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>刷新</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>语言</translation>
    </message>
    <message>
        <source>Security Preferences</source>
        <translation>安全偏好</translation>
    </message>
    <message>
        <source>Theme</source>
        <translation>主题</translation>
    </message>
    <message>
        <source>Large attachment</source>
        <translation>大附件</translation>
    </message>
    <message>
        <source>Notifications</source>
        <translation>通知</translation>
    </message>
    <message>
        <source>Admin Dashboard</source>
        <translation>管理后台</translation>
    </message>
    <message>
        <source>Admin analytics are available to administrator accounts only.</source>
        <translation>管理统计仅管理员账户可见。</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>偏好设置</translation>
    </message>
    <message>
        <source>Security Notifications</source>
        <translation>安全通知</translation>
    </message>
    <message>
        <source>Report evidence</source>
        <translation>举报证据</translation>
    </message>
    <message>
        <source>No saved scam report evidence yet.</source>
        <translation>还没有保存的诈骗举报证据。</translation>
    </message>
    <message>
        <source>Admin report review</source>
        <translation>管理员举报审核</translation>
    </message>
    <message>
        <source>No scam report evidence is waiting for review.</source>
        <translation>暂无待审核的诈骗举报证据。</translation>
    </message>
    <message>
        <source>Trust &amp; Verification</source>
        <translation>信任与认证</translation>
    </message>
    <message>
        <source>About</source>
        <translation>关于</translation>
    </message>
    <message>
        <source>Account Management</source>
        <translation>账户管理</translation>
    </message>
    <message>
        <source>Add account</source>
        <translation>添加账户</translation>
    </message>
    <message>
        <source>No linked mail accounts yet.</source>
        <translation>还没有绑定邮箱账户。</translation>
    </message>
    <message>
        <source>Sync account</source>
        <translation>同步账户</translation>
    </message>
    <message>
        <source>Remove account %1?</source>
        <translation>移除账户 %1？</translation>
    </message>
    <message>
        <source>The account is unlinked on the server and its mail is no longer synchronised here.</source>
        <translation>该账户将在服务器上解除绑定，其邮件不再同步到这里。</translation>
    </message>
    <message>
        <source>Storage files</source>
        <translation>存储文件</translation>
    </message>
    <message>
        <source>No uploaded storage files yet.</source>
        <translation>还没有上传的存储文件。</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>下载</translation>
    </message>
    <message>
        <source>Delete storage file</source>
        <translation>删除存储文件</translation>
    </message>
    <message>
        <source>Delete file %1?</source>
        <translation>删除文件 %1？</translation>
    </message>
    <message>
        <source>The file is removed from your storage and its download links stop working.</source>
        <translation>该文件将从你的存储中删除，其下载链接随即失效。</translation>
    </message>
    <message>
        <source>Scam Statistics</source>
        <translation>诈骗统计</translation>
    </message>
    <message>
        <source>Admin Users</source>
        <translation>后台用户</translation>
    </message>
    <message>
        <source>Audit events</source>
        <translation>审计事件</translation>
    </message>
</context>
<context>
    <name>SettingsTexts</name>
    <message>
        <source>Scam report received</source>
        <translation>已收到诈骗举报</translation>
    </message>
    <message>
        <source>Large attachment ready</source>
        <translation>大附件已就绪</translation>
    </message>
    <message>
        <source>RoruvIdor recorded your report and refreshed sender reputation.</source>
        <translation>RoruvIdor 已记录你的举报，并刷新发件人信誉。</translation>
    </message>
    <message>
        <source>security-evidence.zip is protected by a secure download link.</source>
        <translation>security-evidence.zip 已通过安全下载链接保护。</translation>
    </message>
    <message>
        <source>%1 unread</source>
        <translation>%1 条未读</translation>
    </message>
    <message>
        <source>Enabled</source>
        <translation>已启用</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>自定义</translation>
    </message>
    <message>
        <source>Demo</source>
        <translation>演示</translation>
    </message>
    <message>
        <source>Live</source>
        <translation>在线</translation>
    </message>
    <message>
        <source>Delete account %1</source>
        <translation>删除账户 %1</translation>
    </message>
    <message>
        <source>%1 used of %2. %3 remaining.</source>
        <translation>已使用 %1 / %2，剩余 %3。</translation>
    </message>
    <message>
        <source>Current plan</source>
        <translation>当前套餐</translation>
    </message>
    <message>
        <source>Checkout simulation</source>
        <translation>模拟结账</translation>
    </message>
    <message>
        <source>Free</source>
        <translation>免费</translation>
    </message>
    <message>
        <source>/ month</source>
        <translation>/ 月</translation>
    </message>
    <message>
        <source>Included storage</source>
        <translation>包含存储</translation>
    </message>
    <message>
        <source>Update %1</source>
        <translation>更新到 %1</translation>
    </message>
    <message>
        <source>Latest version</source>
        <translation>最新版本</translation>
    </message>
    <message>
        <source>Update now</source>
        <translation>立即更新</translation>
    </message>
    <message>
        <source>Download latest</source>
        <translation>下载最新版本</translation>
    </message>
    <message>
        <source>Registration date</source>
        <translation>注册日期</translation>
    </message>
    <message>
        <source>Verified</source>
        <translation>已认证</translation>
    </message>
    <message>
        <source>Pending</source>
        <translation>待审核</translation>
    </message>
    <message>
        <source>Scam reports</source>
        <translation>诈骗举报</translation>
    </message>
    <message>
        <source>No saved scam report evidence yet.</source>
        <translation>还没有保存的诈骗举报证据。</translation>
    </message>
    <message>
        <source>/min</source>
        <translation>/分钟</translation>
    </message>
    <message>
        <source>Disabled</source>
        <translation>未启用</translation>
    </message>
    <message>
        <source>%1 reports · %2 analyzed</source>
        <translation>%1 次举报 · 已分析 %2 封邮件</translation>
    </message>
    <message>
        <source>Security mode</source>
        <translation>安全模式</translation>
    </message>
</context>
<context>
    <name>ShortcutHelpOverlay</name>
    <message>
        <source>Keyboard shortcuts</source>
        <translation>键盘快捷键</translation>
    </message>
</context>
<context>
    <name>Sidebar</name>
    <message>
        <source>Compose</source>
        <translation>写邮件</translation>
    </message>
    <message>
        <source>Account Management</source>
        <translation>账户管理</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Large attachment</source>
        <translation>大附件</translation>
    </message>
    <message>
        <source>Secure mailbox</source>
        <translation>安全邮箱</translation>
    </message>
    <message>
        <source>Sign out</source>
        <translation>退出登录</translation>
    </message>
</context>
<context>
    <name>StorageQuotaCard</name>
    <message>
        <source>Storage quota</source>
        <translation>存储额度</translation>
    </message>
</context>
<context>
    <name>SubscriptionCard</name>
    <message>
        <source>Subscription</source>
        <translation>订阅套餐</translation>
    </message>
</context>
<context>
    <name>SyncProgressOverlay</name>
    <message>
        <source>Syncing %1</source>
        <translation>正在同步 %1</translation>
    </message>
    <message>
        <source>Checking your mailbox. This may take a moment.</source>
        <translation>正在检查邮箱，可能需要一点时间。</translation>
    </message>
</context>
<context>
    <name>TabletRail</name>
    <message>
        <source>Compose</source>
        <translation>写邮件</translation>
    </message>
</context>
<context>
    <name>TrustAndVerificationPanel</name>
    <message>
        <source>Trusted domains</source>
        <translation>可信域名</translation>
    </message>
    <message>
        <source>Add trusted domain</source>
        <translation>添加可信域名</translation>
    </message>
    <message>
        <source>No trusted domains yet.</source>
        <translation>暂无可信域名。</translation>
    </message>
    <message>
        <source>Verified companies</source>
        <translation>认证企业</translation>
    </message>
    <message>
        <source>Add verified company</source>
        <translation>添加认证企业</translation>
    </message>
    <message>
        <source>No verified companies yet.</source>
        <translation>暂无认证企业。</translation>
    </message>
</context>
<context>
    <name>TrustSignalCards</name>
    <message>
        <source>Trust score</source>
        <translation>可信评分</translation>
    </message>
    <message>
        <source>Gold verified sender</source>
        <translation>金标认证发件人</translation>
    </message>
    <message>
        <source>Verified by RoruvIdor</source>
        <translation>RoruvIdor 已认证</translation>
    </message>
    <message>
        <source>Community reports</source>
        <translation>社区举报</translation>
    </message>
    <message>
        <source>%1 reports</source>
        <translation>%1 次举报</translation>
    </message>
</context>
<context>
    <name>TrustedDomainDialog</name>
    <message>
        <source>Add trusted domain</source>
        <translation>添加可信域名</translation>
    </message>
    <message>
        <source>Domain</source>
        <translation>域名</translation>
    </message>
    <message>
        <source>Company name</source>
        <translation>企业名称</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
</context>
<context>
    <name>UnsentDraftDialog</name>
    <message>
        <source>Save this draft?</source>
        <translation>保存这封草稿？</translation>
    </message>
    <message>
        <source>This message has not been sent. Save it as a draft, or discard it?</source>
        <translation>这封邮件尚未发送。要保存为草稿，还是放弃？</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Discard</source>
        <translation>放弃</translation>
    </message>
    <message>
        <source>Save draft</source>
        <translation>保存草稿</translation>
    </message>
</context>
<context>
    <name>UpdateDialog</name>
    <message>
        <source>Update available</source>
        <translation>发现新版本</translation>
    </message>
    <message>
        <source>You are on version %1. Version %2 is available.</source>
        <translation>当前是 %1，可更新到 %2。</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Update now</source>
        <translation>立即更新</translation>
    </message>
</context>
<context>
    <name>UploadCardText</name>
    <message>
        <source>%1 of %2 (%3%)</source>
        <extracomment>%1 bytes sent, %2 the file&apos;s size (both as &quot;12.0 MB&quot;), %3 the whole percent sent.</extracomment>
        <translation>%1 / %2（%3%）</translation>
    </message>
</context>
<context>
    <name>UploadProgressOverlay</name>
    <message>
        <source>Uploading %1</source>
        <translation>正在上传 %1</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Cancel the upload</source>
        <translation>取消上传</translation>
    </message>
</context>
<context>
    <name>UserSummary</name>
    <message>
        <source>Demo protected</source>
        <translation>演示保护模式</translation>
    </message>
</context>
<context>
    <name>VerifiedCompanyDialog</name>
    <message>
        <source>Add verified company</source>
        <translation>添加认证企业</translation>
    </message>
    <message>
        <source>Company name</source>
        <translation>企业名称</translation>
    </message>
    <message>
        <source>Domain</source>
        <translation>域名</translation>
    </message>
    <message>
        <source>Country</source>
        <translation>国家</translation>
    </message>
    <message>
        <source>City</source>
        <translation>城市</translation>
    </message>
    <message>
        <source>Registration date</source>
        <translation>注册日期</translation>
    </message>
    <message>
        <source>Verified</source>
        <translation>已认证</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
</context>
</TS>
