import { useRef, useState } from 'preact/hooks';

export interface ConfirmRequest {
  title: string;
  message: string;
  confirmLabel: string;
  danger: boolean;
  resolve: (answer: boolean) => void;
}

export type AskConfirm = (request: Omit<ConfirmRequest, 'resolve'>) => Promise<boolean>;

export function useConfirm() {
  const [confirmRequest, setConfirmRequest] = useState<ConfirmRequest | null>(null);
  const openQuestion = useRef<ConfirmRequest | null>(null);

  const askConfirm: AskConfirm = (request) =>
    new Promise<boolean>((resolve) => {
      // One question at a time: a question still open is answered "no".
      openQuestion.current?.resolve(false);
      const question = { ...request, resolve };
      openQuestion.current = question;
      setConfirmRequest(question);
    });
  const answerConfirm = (answer: boolean) => {
    const question = openQuestion.current;
    openQuestion.current = null;
    setConfirmRequest(null);
    question?.resolve(answer);
  };
  return { confirmRequest, askConfirm, answerConfirm };
}
