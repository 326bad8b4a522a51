<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>AppLocalizations</name>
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
</context>
<context>
    <name>CollapsedInsightsRail</name>
    <message>
        <source>Security insights</source>
        <translation>安全洞察</translation>
    </message>
</context>
<context>
    <name>ComposeDialog</name>
    <message>
        <source>Compose message</source>
        <translation>写邮件</translation>
    </message>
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
        <source>%1 is larger than 25 MB. Send it with &quot;Large attachment&quot; as a secure link.</source>
        <translation>%1 超过 25 MB。请通过“大附件”以安全链接发送。</translation>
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
    <name>InsightsResizeHandle</name>
    <message>
        <source>Resize security insights</source>
        <translation>调整安全洞察宽度</translation>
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
    <name>MailDetail</name>
    <message>
        <source>Select a message to read it.</source>
        <translation>选择一封邮件来阅读。</translation>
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
    <name>MailboxPage</name>
    <message>
        <source>The action could not be completed.</source>
        <translation>操作未能完成。</translation>
    </message>
</context>
<context>
    <name>MessageContextMenu</name>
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
    <name>ProviderSignInFields</name>
    <message>
        <source>Choose provider</source>
        <translation>选择邮箱服务商</translation>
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
    <name>SettingsPanel</name>
    <message>
        <source>Sign out</source>
        <translation>退出登录</translation>
    </message>
</context>
<context>
    <name>ShortcutHelpOverlay</name>
    <message>
        <source>Keyboard shortcuts</source>
        <translation>键盘快捷键</translation>
    </message>
    <message>
        <source>Compose</source>
        <translation>写邮件</translation>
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
        <source>Previous or next message</source>
        <translation>上一封或下一封邮件</translation>
    </message>
    <message>
        <source>Ten messages up or down</source>
        <translation>向上或向下十封邮件</translation>
    </message>
    <message>
        <source>First or last message</source>
        <translation>第一封或最后一封邮件</translation>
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
    <name>UserSummary</name>
    <message>
        <source>Demo protected</source>
        <translation>演示保护模式</translation>
    </message>
</context>
</TS>
